; The Windows installer, made by scripts/windows.sh with makensis: a per-user install,
; without administrator rights, with a Start menu entry and an uninstaller. The script names
; the files in INSTALL_LIST and UNINSTALL_LIST, so that the uninstaller removes what was
; installed and nothing the program wrote beside itself.
; 64-bit, as the program is: it runs where the program runs, and sees the same folders.
Target amd64-unicode
SetCompressor /SOLID lzma
Icon "${ICON}"
UninstallIcon "${ICON}"
Name "Quillspot ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Quillspot"
InstallDirRegKey HKCU "Software\Quillspot" "InstallDir"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillspot"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Quillspot"
  SetShellVarContext current
  !include "${INSTALL_LIST}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall Quillspot.exe"
  CreateShortcut "$SMPROGRAMS\Quillspot.lnk" "$INSTDIR\quillspot.exe"
  WriteRegStr HKCU "Software\Quillspot" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillspot"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quillspot developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillspot.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall Quillspot.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Quillspot.lnk"
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\Uninstall Quillspot.exe"
  ; Only when empty: the owner's settings and keys may lie beside the program.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Quillspot"
SectionEnd
