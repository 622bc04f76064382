#include "app/SettingsMode.h"

#include "ui/Frm_Settings.h"

void CreateSettingsDialog(fw::TApplication& application) {
  CreateForm_Settings(application);
}
