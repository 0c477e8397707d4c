-- What rifrazione.wxs asks of Windows Installer that wixl cannot write, added to the
-- package wixl made (release.py, with msitools' msibuild): one statement a line, a
-- line that begins with a space going on with the one before it; $(var.Version) and
-- $(var.UpgradeCode) stand for the package's.

-- The school's defaults in %ProgramData%\Rifrazione\rifrazione.ini, a line for each
-- property given (the component installed only then), under the section the program
-- passes over. A file the installer wrote to goes with those components (its lines,
-- and a line added by hand); a file the school wrote itself, no property given, is
-- the school's and stays, as does its folder then.
CREATE TABLE `IniFile` (`IniFile` CHAR(72) NOT NULL, `FileName` CHAR(255) NOT NULL LOCALIZABLE,
 `DirProperty` CHAR(72), `Section` CHAR(96) NOT NULL LOCALIZABLE, `Key` CHAR(128) NOT NULL LOCALIZABLE,
 `Value` CHAR(255) NOT NULL LOCALIZABLE, `Action` SHORT NOT NULL, `Component_` CHAR(72) NOT NULL PRIMARY KEY `IniFile`)
INSERT INTO `IniFile` (`IniFile`, `FileName`, `DirProperty`, `Section`, `Key`, `Value`, `Action`, `Component_`)
 VALUES ('LanguageLine', 'RIFRAZ~1.INI|rifrazione.ini', 'SETTINGSDIR', 'rifrazione', 'language', '[LANGUAGE]', 0, 'Language')
INSERT INTO `IniFile` (`IniFile`, `FileName`, `DirProperty`, `Section`, `Key`, `Value`, `Action`, `Component_`)
 VALUES ('PaletteLine', 'RIFRAZ~1.INI|rifrazione.ini', 'SETTINGSDIR', 'rifrazione', 'palette', '[PALETTE]', 0, 'Palette')
INSERT INTO `IniFile` (`IniFile`, `FileName`, `DirProperty`, `Section`, `Key`, `Value`, `Action`, `Component_`)
 VALUES ('PanelLine', 'RIFRAZ~1.INI|rifrazione.ini', 'SETTINGSDIR', 'rifrazione', 'panel', '[PANEL]', 0, 'Panel')
INSERT INTO `IniFile` (`IniFile`, `FileName`, `DirProperty`, `Section`, `Key`, `Value`, `Action`, `Component_`)
 VALUES ('ViewLine', 'RIFRAZ~1.INI|rifrazione.ini', 'SETTINGSDIR', 'rifrazione', 'view', '[VIEW]', 0, 'View')
INSERT INTO `IniFile` (`IniFile`, `FileName`, `DirProperty`, `Section`, `Key`, `Value`, `Action`, `Component_`)
 VALUES ('VoiceLine', 'RIFRAZ~1.INI|rifrazione.ini', 'SETTINGSDIR', 'rifrazione', 'voice', '[VOICE]', 0, 'Voice')
UPDATE `Component` SET `Condition` = 'LANGUAGE' WHERE `Component` = 'Language'
UPDATE `Component` SET `Condition` = 'PALETTE' WHERE `Component` = 'Palette'
UPDATE `Component` SET `Condition` = 'PANEL' WHERE `Component` = 'Panel'
UPDATE `Component` SET `Condition` = 'VIEW' WHERE `Component` = 'View'
UPDATE `Component` SET `Condition` = 'VOICE' WHERE `Component` = 'Voice'
INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`)
 VALUES ('RemoveLanguageFile', 'Language', 'RIFRAZ~1.INI|rifrazione.ini', 'SETTINGSDIR', 2)
INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`)
 VALUES ('RemovePaletteFile', 'Palette', 'RIFRAZ~1.INI|rifrazione.ini', 'SETTINGSDIR', 2)
INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`)
 VALUES ('RemovePanelFile', 'Panel', 'RIFRAZ~1.INI|rifrazione.ini', 'SETTINGSDIR', 2)
INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`)
 VALUES ('RemoveViewFile', 'View', 'RIFRAZ~1.INI|rifrazione.ini', 'SETTINGSDIR', 2)
INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`)
 VALUES ('RemoveVoiceFile', 'Voice', 'RIFRAZ~1.INI|rifrazione.ini', 'SETTINGSDIR', 2)
INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveIniValues', 3100)
INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteIniValues', 5100)

-- The installed product of the same version is replaced too (VersionMaxInclusive, 512,
-- beside wixl's MigrateFeatures, 1): a build signed later has its own product code.
-- Attributes is part of the row's key, so the row is made anew.
DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'
INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`)
 VALUES ('$(var.UpgradeCode)', '$(var.Version)', 513, 'WIX_UPGRADE_DETECTED')

-- The public properties a managed, elevated install passes on to the installing service.
UPDATE `Property` SET `Value` = 'WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;INSTALLDIR;LANGUAGE;PALETTE;PANEL;VIEW;VOICE'
 WHERE `Property` = 'SecureCustomProperties'
