/*
 * Refuses settings mode by throwing; application and store stay untouched.
 */
#include "app/SettingsMode.h"

#include "framework/Exceptions.h"

void RunSettingsDialog(fw::Application&, SettingsStore&) {
  throw fw::Exception("The settings dialog needs Windows.");
}
