; The Lumaquest installer for Windows, one per architecture, made by scripts/package-windows:
;   makensis -DVERSION=0.2.0 -DARCH=x64 -DSTAGE=folder -DOUTFILE=setup.exe lumaquest.nsi
; STAGE holds what the zip holds (the two programs, README.txt, LICENSE.txt,
; THIRD-PARTY-LICENSES.txt, profiles\) and the icon.
; A per-machine install into Program Files (the 64-bit one for x64), Start-menu entries for the
; window and for a command prompt in the install folder, the Add/Remove Programs entry, and an
; uninstaller; /S installs and uninstalls silently. Installing over an earlier install replaces
; it in place.
Unicode true
!ifndef VERSION | ARCH | STAGE | OUTFILE
  !error "VERSION, ARCH (x64 or x86), STAGE and OUTFILE must be defined"
!endif
!if "${ARCH}" == "x64"
  Target amd64-unicode
  !define BITS "64-bit"
!else
  Target x86-unicode
  !define BITS "32-bit"
!endif

!define PRODUCT "Lumaquest"
!define PUBLISHER "The Lumaquest developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumaquest"

Name "${PRODUCT} ${VERSION} (${BITS})"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
InstallDir "$PROGRAMFILES\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${STAGE}\lumaquest.ico"
!define MUI_UNICON "${STAGE}\lumaquest.ico"
!define MUI_WELCOMEPAGE_TEXT "This installs ${PRODUCT} ${VERSION} (${BITS}), which finds publicly shared cloud-storage files through a share-search site.$\r$\n$\r$\nIt runs on Windows 7 SP1 or later, 32-bit or 64-bit. https sites are reached through Windows' own TLS (Schannel) with TLS 1.2 or later, which Windows 7 SP1 has."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\lumaquest.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup (${BITS})"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "MIT licence"

Function .onInit
  SetShellVarContext all
!if "${ARCH}" == "x64"
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "This is the 64-bit ${PRODUCT}; this Windows is 32-bit. Use the x86 installer." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
!endif
  ; An earlier install is replaced in place.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext all
!if "${ARCH}" == "x64"
  SetRegView 64
!endif
FunctionEnd

Section "${PRODUCT}"
  SetOutPath "$INSTDIR"
  File "${STAGE}\lumaquest.exe"
  File "${STAGE}\lumaquest-cli.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\THIRD-PARTY-LICENSES.txt"
  SetOutPath "$INSTDIR\profiles"
  File "${STAGE}\profiles\*.toml"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Shortcuts start in the current output folder: the command prompt opens in the install folder.
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\lumaquest.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT} command prompt.lnk" "$SYSDIR\cmd.exe" \
    '/k lumaquest-cli.exe --help' "$SYSDIR\cmd.exe" 0

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} (${BITS})"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lumaquest.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\lumaquest.exe"
  Delete "$INSTDIR\lumaquest-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-LICENSES.txt"
  Delete "$INSTDIR\profiles\*.toml"
  RMDir "$INSTDIR\profiles"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT} command prompt.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
