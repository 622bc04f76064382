#!/usr/bin/python3
"""Finishes a package wixl wrote, with what wixl has no element for.

Usage: finish_msi.py MSI PACKAGE_CODE EPOCH x64|x86

- The settings folder's components (MorvelaCopy and the job's folder Scans
  in it) become permanent (an uninstall leaves the folders and the
  Kelvra.Config files in them).
- The program's folder goes on the machine's PATH, appended, and comes off
  it at uninstall: an Environment table row, and the actions that read it.
- The 32-bit package's two task definitions get their conditions: the one
  naming Program Files on 32-bit Windows, the one naming Program Files (x86)
  on 64-bit Windows.
- The settings folder gets its permissions when it is made: SYSTEM and
  Administrators full control, Users read, nothing passed down from
  ProgramData (a protected list), through the MsiLockPermissionsEx table
  that the CreateFolders action reads (Windows Installer 5.0, Windows 7 on).
- The event source's message file is written as REG_EXPAND_SZ, as Windows
  documents it (wixl writes a REG_SZ for Type="expandable").
- An installed product of the same version replaces too, not only an
  earlier one: the 32-bit package installed over the 64-bit one, or the
  other way round, leaves one Morvela Copy, not two owners of one event
  source.
- The summary information gets the package code given (wixl draws one at
  random) and EPOCH as its creation and save times (wixl writes the clock's),
  so that the same source gives the same bytes.

Runs under Debian's /usr/bin/python3, which has the msitools bindings.
"""
import sys

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# Inherited by everything made in the folder later (OICI): a Kelvra.Config or
# a job's folder made there by an administrator passes the privileged run's
# checks as it stands. 0x1200a9 is read and execute (icacls' RX).
SETTINGS_FOLDER_SDDL = "D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)"
MSIDB_COMPONENT_PERMANENT = 16
MSIDB_UPGRADE_MIGRATE_FEATURES = 1
MSIDB_UPGRADE_VERSION_MAX_INCLUSIVE = 512
# A FILETIME counts 100 ns from 1601.
FILETIME_OF_UNIX_EPOCH = 116444736000000000


def run(database, sql):
    query = Libmsi.Query.new(database, sql)
    query.execute(None)
    return query


def make_permanent(database, component):
    where = f"WHERE `Component` = '{component}'"
    attributes = run(database, f"SELECT `Attributes` FROM `Component` {where}").fetch().get_int(1)
    attributes |= MSIDB_COMPONENT_PERMANENT
    run(database, f"UPDATE `Component` SET `Attributes` = {attributes} {where}")


def add_to_path(database):
    # "=" set at install, "-" taken off at uninstall, "*" the machine's
    # variable; "[~];" appends to what is there.
    run(database, "CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` LONGCHAR"
        " NOT NULL LOCALIZABLE, `Value` LONGCHAR LOCALIZABLE, `Component_` CHAR(72) NOT NULL"
        " PRIMARY KEY `Environment`)")
    run(database, "INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`)"
        " VALUES ('ProgramFolderOnPath', '=-*PATH', '[~];[INSTALLDIR]', 'Program')")
    for action, sequence in (("RemoveEnvironmentStrings", 3300), ("WriteEnvironmentStrings", 5200)):
        run(database, "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`)"
            f" VALUES ('{action}', {sequence})")


def condition_task_definitions(database):
    for component, condition in (("TaskDefinition", "NOT VersionNT64"),
                                 ("TaskDefinitionWow64", "VersionNT64")):
        run(database, f"UPDATE `Component` SET `Condition` = '{condition}'"
            f" WHERE `Component` = '{component}'")


def replace_same_version(database):
    # Attributes is part of the Upgrade table's key: the row is written anew.
    found = run(database, "SELECT `UpgradeCode`, `VersionMax`, `ActionProperty` FROM `Upgrade`"
                f" WHERE `Attributes` = {MSIDB_UPGRADE_MIGRATE_FEATURES}").fetch()
    code, version, action = (found.get_string(column) for column in (1, 2, 3))
    run(database, f"DELETE FROM `Upgrade` WHERE `UpgradeCode` = '{code}' AND `VersionMax` = '{version}'"
        f" AND `Attributes` = {MSIDB_UPGRADE_MIGRATE_FEATURES}")
    attributes = MSIDB_UPGRADE_MIGRATE_FEATURES | MSIDB_UPGRADE_VERSION_MAX_INCLUSIVE
    run(database, "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`)"
        f" VALUES ('{code}', '{version}', {attributes}, '{action}')")


def main():
    if len(sys.argv) != 5 or sys.argv[4] not in ("x64", "x86"):
        sys.exit(__doc__)
    path, package_code, epoch, arch = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    database = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
    make_permanent(database, "SettingsFolder")
    make_permanent(database, "ScansFolder")
    add_to_path(database)
    if arch == "x86":
        condition_task_definitions(database)
    replace_same_version(database)
    run(database, "UPDATE `Registry` SET `Value` = '#%[#MorvelaCopy.exe]'"
        " WHERE `Name` = 'EventMessageFile'")
    run(database, "CREATE TABLE `MsiLockPermissionsEx` (`MsiLockPermissionsEx` CHAR(72) NOT NULL,"
        " `LockObject` CHAR(72) NOT NULL, `Table` CHAR(32) NOT NULL, `SDDLText` LONGCHAR NOT NULL,"
        " `Condition` CHAR(255) PRIMARY KEY `MsiLockPermissionsEx`)")
    run(database, "INSERT INTO `MsiLockPermissionsEx` (`MsiLockPermissionsEx`, `LockObject`,"
        " `Table`, `SDDLText`) VALUES ('SettingsFolderPermissions', 'SETTINGSDIR', 'CreateFolder',"
        f" '{SETTINGS_FOLDER_SDDL}')")
    summary = Libmsi.SummaryInfo.new(database, 4)
    summary.set_string(Libmsi.Property.UUID, package_code)
    filetime = FILETIME_OF_UNIX_EPOCH + epoch * 10_000_000
    summary.set_filetime(Libmsi.Property.CREATED_TM, filetime)
    summary.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
    summary.save(database)
    database.commit()


if __name__ == "__main__":
    main()
