; The Windows installer: Lumaplan into Program Files, a Start-menu entry, an uninstaller.
; Build (after windeployqt has filled the stage folder):
;   makensis /DSTAGE_DIR=<folder with lumaplan.exe, lumaplan-cli.exe, startup.dll and the Qt files>
;            /DVERSION=<x.y.z> /DOUT_FILE=<installer .exe> installer\windows\lumaplan.nsi
; The uninstaller removes the program's folder, the Start-menu entry and the start-with-Windows entry of
; the user who runs it, and nothing of the user's: the preferences, boxes and logs under
; %APPDATA%\lumaplan and %LOCALAPPDATA%\Lumaplan, and the box files in Documents, stay; it says so.
; The installer runs elevated (Program Files); "Run Lumaplan" on its last page starts the planner as the
; signed-in user, not elevated, so that its data and its start-with-Windows entry land in that user's
; own profile.

; A 64-bit installer for a 64-bit program (Unicode; Debian's nsis has the amd64 stubs too).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef STAGE_DIR
  !error "STAGE_DIR must name the folder that windeployqt filled"
!endif
!ifndef VERSION
  !define VERSION "0.1.0"
!endif
!ifndef OUT_FILE
  !define OUT_FILE "Lumaplan-${VERSION}-setup.exe"
!endif

!define APP_NAME "Lumaplan"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumaplan"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

Name "${APP_NAME}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\${APP_NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP_NAME} ${VERSION}"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsSignedInUser
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Korean"
!insertmacro MUI_LANGUAGE "Japanese"

LangString LEFT_BEHIND ${LANG_ENGLISH} "Your planner data stays on this computer: %APPDATA%\lumaplan (preferences, to-dos, memos), %LOCALAPPDATA%\Lumaplan (logs) and the calendar files in Documents. Delete those folders to remove it too."
LangString LEFT_BEHIND ${LANG_KOREAN} "플래너 데이터는 이 컴퓨터에 남아 있습니다: %APPDATA%\lumaplan (설정, 할 일, 메모), %LOCALAPPDATA%\Lumaplan (로그), 문서 폴더의 달력 파일. 함께 지우려면 이 폴더들을 삭제하세요."
LangString LEFT_BEHIND ${LANG_JAPANESE} "プランナーのデータはこのコンピューターに残ります: %APPDATA%\lumaplan (設定、ToDo、メモ)、%LOCALAPPDATA%\Lumaplan (ログ)、ドキュメントのカレンダーファイル。これらも消すにはフォルダーを削除してください。"

; Explorer runs as the signed-in user without elevation: the program it opens does too.
Function RunAsSignedInUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\lumaplan.exe"'
FunctionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${APP_NAME} needs 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

; The uninstaller deletes the whole program folder, so the installer only takes an empty folder, a new
; one, or one that already holds Lumaplan.
Function .onVerifyInstDir
  IfFileExists "$INSTDIR\lumaplan.exe" done
  IfFileExists "$INSTDIR\*.*" 0 done
  FindFirst $0 $1 "$INSTDIR\*.*"
  loop:
    StrCmp $1 "" empty
    StrCmp $1 "." next
    StrCmp $1 ".." next
    FindClose $0
    Abort
  next:
    FindNext $0 $1
    Goto loop
  empty:
    FindClose $0
  done:
FunctionEnd

Section "Lumaplan" SecMain
  SectionIn RO
  ; The Start-menu entry is for every user of the computer, as the program folder is.
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE_DIR}\*.*"
  ; startup.dll must lie beside both programs: start with Windows looks for it there.
  IfFileExists "$INSTDIR\startup.dll" +2
    Abort "startup.dll is missing from the stage folder"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\lumaplan.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Lumaplan developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lumaplan.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Only a folder that holds Lumaplan is removed.
  IfFileExists "$INSTDIR\lumaplan.exe" 0 +2
    RMDir /r "$INSTDIR"
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  ; The start-with-Windows entries (today's and the beta's) would start a program that is gone. They
  ; live in each user's own registry: the one of the user running the uninstaller is reachable.
  DeleteRegValue HKCU "${RUN_KEY}" "Lumaplan"
  DeleteRegValue HKCU "${RUN_KEY}" "LumaplanBeta"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DetailPrint "$(LEFT_BEHIND)"
  IfSilent +2
    MessageBox MB_ICONINFORMATION|MB_OK "$(LEFT_BEHIND)"
SectionEnd
