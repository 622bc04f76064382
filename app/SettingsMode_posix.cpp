#include "app/SettingsMode.h"

#include "framework/Exceptions.h"

void CreateSettingsDialog(fw::TApplication&) {
  throw fw::Exception("The settings dialog needs Windows.");
}
