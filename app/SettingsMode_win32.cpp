/*
 * Hands application and store straight on to the ui dialog.
 */
#include "app/SettingsMode.h"

#include "ui/SettingsDialog.h"

void RunSettingsDialog(fw::Application& application, SettingsStore& store) {
  ui::RunSettingsDialog(application, store);
}
