#include "app/SettingsMode.h"

#include "framework/Exceptions.h"

void RunSettingsDialog(fw::Application&, settings::Settings&, const std::string&) {
  throw fw::Exception("The settings dialog needs Windows.");
}
