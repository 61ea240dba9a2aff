<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>AppLocalizations</name>
    <message>
        <source>Choose language</source>
        <translation>언어 선택</translation>
    </message>
    <message>
        <source>System</source>
        <translation>시스템</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>한국어</translation>
    </message>
    <message>
        <source>English</source>
        <translation>영어</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>일본어</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Paperlogy</source>
        <translation>페이퍼로지</translation>
    </message>
    <message>
        <source>Brushwell</source>
        <translation>브러시웰체</translation>
    </message>
    <message>
        <source>Hambaknun</source>
        <translation>함박눈</translation>
    </message>
    <message>
        <source>Jua</source>
        <translation>주아</translation>
    </message>
    <message>
        <source>Dohyeon</source>
        <translation>도현</translation>
    </message>
    <message>
        <source>SUIT</source>
        <translation>수트</translation>
    </message>
    <message>
        <source>Nalgae</source>
        <translation>날개</translation>
    </message>
    <message>
        <source>Dunggeunmiso</source>
        <translation>둥근미소</translation>
    </message>
    <message>
        <source>Kkukkukk</source>
        <translation>꾸꾸체</translation>
    </message>
    <message>
        <source>Dunggeunmo</source>
        <translation>둥근모</translation>
    </message>
    <message>
        <source>%1 · Change calendar theme.</source>
        <translation>%1 · 캘린더 테마를 변경합니다.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>기본</translation>
    </message>
    <message>
        <source>Sakura</source>
        <translation>벚꽃</translation>
    </message>
    <message>
        <source>Sunset</source>
        <translation>노을</translation>
    </message>
    <message>
        <source>Night sky</source>
        <translation>밤하늘</translation>
    </message>
    <message>
        <source>Lilac</source>
        <translation>라일락</translation>
    </message>
    <message>
        <source>Soda</source>
        <translation>소다</translation>
    </message>
    <message>
        <source>Mint choco</source>
        <translation>민트초코</translation>
    </message>
</context>
<context>
    <name>lumaplan::MemoPanelFrame</name>
    <message>
        <source>Memo Pad</source>
        <translation>메모장</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>열기</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>lumaplan::PlannerHomePage</name>
    <message>
        <source>Weekly to-do added.</source>
        <translation>주간 투두가 추가되었습니다.</translation>
    </message>
</context>
<context>
    <name>lumaplan::SideRail</name>
    <message>
        <source>To-do</source>
        <comment>rail</comment>
        <translation>투두</translation>
    </message>
    <message>
        <source>Memo</source>
        <comment>rail</comment>
        <translation>메모</translation>
    </message>
</context>
<context>
    <name>lumaplan::TodoList</name>
    <message>
        <source>Anytime</source>
        <translation>아무때나</translation>
    </message>
    <message>
        <source>No to-dos for today.</source>
        <translation>오늘 할 일이 없습니다.</translation>
    </message>
</context>
<context>
    <name>lumaplan::TodoPanel</name>
    <message>
        <source>Expand</source>
        <translation>펼치기</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>접기</translation>
    </message>
    <message>
        <source>To-do list</source>
        <translation>투두 리스트</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>오늘</translation>
    </message>
    <message>
        <source>Sort by time</source>
        <translation>시간순 정렬</translation>
    </message>
    <message>
        <source>Weekly to-dos</source>
        <translation>주간 투두 관리</translation>
    </message>
    <message>
        <source>%1/%2</source>
        <translation>%1월 %2일</translation>
    </message>
</context>
<context>
    <name>lumaplan::CalendarWidget</name>
    <message>
        <source>Calendar</source>
        <translation>캘린더</translation>
    </message>
    <message>
        <source>Add holiday</source>
        <translation>휴일 추가</translation>
    </message>
    <message>
        <source>Recurring schedules</source>
        <translation>반복 일정 추가</translation>
    </message>
    <message>
        <source>Delete holiday</source>
        <translation>휴일 삭제</translation>
    </message>
    <message>
        <source>Delete &quot;%1&quot;?</source>
        <translation>&quot;%1&quot; 휴일을 삭제할까요?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>&quot;%1&quot; deleted.</source>
        <translation>&quot;%1&quot; 휴일을 삭제했습니다.</translation>
    </message>
</context>
<context>
    <name>lumaplan::MemoPad</name>
    <message>
        <source>Write a memo...</source>
        <translation>메모를 입력하세요</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>굵게</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>기울임</translation>
    </message>
    <message>
        <source>Strike</source>
        <translation>취소선</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>색상</translation>
    </message>
    <message>
        <source>Text color</source>
        <translation>글씨 색상</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>QuestTexts</name>
    <message>
        <source>Progress %1/%2 · Today +%3 EXP (bonus on completion)</source>
        <translation>달성횟수 %1/%2 · 오늘 +%3 EXP (완료 시 보너스)</translation>
    </message>
    <message>
        <source>Already done.</source>
        <translation>달성됨</translation>
    </message>
    <message>
        <source>Completed! EXP +%1</source>
        <translation>완료! EXP +%1</translation>
    </message>
    <message>
        <source>Done! EXP +%1</source>
        <translation>달성! EXP +%1</translation>
    </message>
    <message>
        <source>Not signed in</source>
        <translation>로그인 안됨</translation>
    </message>
    <message>
        <source>Guest (not linked)</source>
        <translation>게스트(연동 안됨)</translation>
    </message>
    <message>
        <source>Signed in</source>
        <translation>로그인됨</translation>
    </message>
    <message>
        <source>You can add up to %1 quests.</source>
        <translation>퀘스트는 최대 %1개까지 등록할 수 있습니다.</translation>
    </message>
    <message>
        <source>- Available quests %1/%2
- Deletions run every Sunday at 00:00</source>
        <translation>- 등록 가능 퀘스트 %1/%2
- 퀘스트 삭제는 매주 일요일 00시</translation>
    </message>
    <message>
        <source>Weekly target %1x</source>
        <translation>주간 목표 %1회</translation>
    </message>
</context>
<context>
    <name>lumaplan::WeeklyQuestPanel</name>
    <message>
        <source>Quests</source>
        <translation>퀘스트</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>펼치기</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>접기</translation>
    </message>
    <message>
        <source>To-do Quest</source>
        <translation>투두 퀘스트</translation>
    </message>
    <message>
        <source>Available today</source>
        <translation>달성 가능</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>달성 불가</translation>
    </message>
    <message>
        <source> done</source>
        <translation> 완료</translation>
    </message>
    <message>
        <source>No quests added.</source>
        <translation>등록된 퀘스트가 없습니다.</translation>
    </message>
</context>
<context>
    <name>lumaplan::TodoQuestDialog</name>
    <message>
        <source>Manage</source>
        <translation>관리</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>도움말</translation>
    </message>
    <message>
        <source>To-do Quest</source>
        <translation>투두 퀘스트</translation>
    </message>
    <message>
        <source>Max tier</source>
        <translation>최고 등급</translation>
    </message>
    <message>
        <source>This week</source>
        <translation>이번 주 퀘스트</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>No quests added.
Add them from the manage button in the top right.</source>
        <translation>등록된 퀘스트가 없습니다.
오른쪽 상단의 관리 버튼에서 추가해보세요.</translation>
    </message>
    <message>
        <source>- Quests are managed separately from to-dos.
- You can set weekly goals for each quest.
- Each completion grants 1 EXP. Reaching the weekly goal grants bonus EXP based on the count.
- You can only complete today&apos;s quests.
- Deletions run every Sunday at 00:00.</source>
        <translation>- 퀘스트는 투두와 별도로 관리됩니다.
- 각 퀘스트에 주간 목표를 설정할 수 있습니다.
- 모든 퀘스트는 달성 시 경험치를 1 지급하며, 주간 목표치를 달성하면 횟수에 따라 추가 경험치를 지급합니다.
- 오늘의 퀘스트만 달성할 수 있습니다.
- 퀘스트 삭제는 삭제 등록 후, 매주 일요일 00시에 진행됩니다.</translation>
    </message>
</context>
<context>
    <name>lumaplan::WeeklyQuestManageDialog</name>
    <message>
        <source>Quest management</source>
        <translation>퀘스트 관리</translation>
    </message>
    <message>
        <source>New quest</source>
        <translation>새 퀘스트</translation>
    </message>
    <message>
        <source>Per week</source>
        <translation>매주</translation>
    </message>
    <message>
        <source>%1x</source>
        <translation>%1회</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>추가</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Quest added.</source>
        <translation>퀘스트를 추가했습니다.</translation>
    </message>
    <message>
        <source>No quests added.</source>
        <translation>등록된 퀘스트가 없습니다.</translation>
    </message>
    <message>
        <source>Legacy update scheduled: </source>
        <translation>구버전 변경 예약: </translation>
    </message>
    <message>
        <source>Delete pending: </source>
        <translation>삭제 대기: </translation>
    </message>
    <message>
        <source>Cancel delete</source>
        <translation>삭제 취소</translation>
    </message>
    <message>
        <source>Deletion cancelled.</source>
        <translation>삭제 예약을 취소했습니다.</translation>
    </message>
    <message>
        <source>Schedule delete</source>
        <translation>삭제 예약</translation>
    </message>
    <message>
        <source>Delete?</source>
        <translation>삭제할까요?</translation>
    </message>
    <message>
        <source>Mark &quot;%1&quot; for deletion.
It will be deleted on %2 00:00 (Sunday).</source>
        <translation>&quot;%1&quot; 퀘스트를 삭제 대기 상태로 둡니다.
%2 00:00(일요일)에 실제 삭제됩니다.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>삭제 예약</translation>
    </message>
    <message>
        <source>Deletion scheduled. (applies Sunday)</source>
        <translation>삭제를 예약했습니다. (일요일 반영)</translation>
    </message>
    <message>
        <source>Edit quest</source>
        <translation>퀘스트 수정</translation>
    </message>
    <message>
        <source>Quest name</source>
        <translation>퀘스트 이름</translation>
    </message>
    <message>
        <source>Name updated.</source>
        <translation>이름을 변경했습니다.</translation>
    </message>
</context>
<context>
    <name>lumaplan::BoxDamageNotices</name>
    <message>
        <source>The settings file %1 is damaged and could not be read, so Lumaplan uses its default settings. It could not keep a copy of the file, so it left the file as it is. Your to-dos, memos and quests are kept in files of their own.</source>
        <translation>설정 파일 %1이(가) 손상되어 읽을 수 없으므로 Lumaplan은 기본 설정을 사용합니다. 파일의 사본을 보관할 수 없어 파일을 그대로 두었습니다. 투두, 메모, 퀘스트는 별도의 파일에 보관되어 있습니다.</translation>
    </message>
    <message>
        <source>The settings file %1 was damaged and could not be read, so Lumaplan started with its default settings (theme, window, layout). Your to-dos, memos and quests are kept in files of their own and were not affected.

The damaged file is kept, as it was, at:
%2</source>
        <translation>설정 파일 %1이(가) 손상되어 읽을 수 없으므로 Lumaplan이 기본 설정(테마, 창, 레이아웃)으로 시작했습니다. 투두, 메모, 퀘스트는 별도의 파일에 보관되어 있어 영향을 받지 않았습니다.

손상된 파일은 원래 상태 그대로 다음 위치에 보관되어 있습니다:
%2</translation>
    </message>
    <message>
        <source>Lumaplan cannot read a data file</source>
        <translation>Lumaplan이 데이터 파일을 읽을 수 없습니다</translation>
    </message>
    <message>
        <source>A data file was damaged</source>
        <translation>데이터 파일이 손상되었습니다</translation>
    </message>
    <message>
        <source>%1 ended in an unfinished write, left by a crash or a power cut. Lumaplan removed it; nothing you saved was lost.

The file as it was is kept at:
%2</source>
        <translation>%1 끝부분에 비정상 종료나 정전으로 끝나지 못한 쓰기가 남아 있었습니다. Lumaplan이 이를 제거했으며, 저장한 내용은 잃지 않았습니다.

원래 상태의 파일은 다음 위치에 보관되어 있습니다:
%2</translation>
    </message>
    <message>
        <source>Part of %1 was damaged and could not be read. Lumaplan kept everything else and repaired the file; some of your records or changes may be missing.

The damaged file is kept, as it was, at:
%2</source>
        <translation>%1의 일부가 손상되어 읽을 수 없었습니다. Lumaplan은 나머지를 모두 유지하고 파일을 복구했지만, 일부 기록이나 변경 내용이 빠졌을 수 있습니다.

손상된 파일은 원래 상태 그대로 다음 위치에 보관되어 있습니다:
%2</translation>
    </message>
    <message>
        <source>Part of %1 is damaged. Lumaplan could not keep a copy of it, so it left the file as it is; changes to these records cannot be saved until it can.</source>
        <translation>%1의 일부가 손상되었습니다. Lumaplan이 사본을 보관할 수 없어 파일을 그대로 두었습니다. 사본을 보관할 수 있을 때까지 이 기록의 변경 내용은 저장할 수 없습니다.</translation>
    </message>
    <message>
        <source>Lumaplan cannot read %1. It was probably written by a newer version of Lumaplan, which can read it, so the file was left as it is.</source>
        <translation>Lumaplan이 %1을(를) 읽을 수 없습니다. 이 파일은 아마 이를 읽을 수 있는 Lumaplan 새 버전에서 작성되었을 것이므로 그대로 두었습니다.</translation>
    </message>
    <message>
        <source>Lumaplan cannot read %1. It was probably written by a newer version of Lumaplan, which can read it, so the file was left as it is.

A copy is kept at:
%2</source>
        <translation>Lumaplan이 %1을(를) 읽을 수 없습니다. 이 파일은 아마 이를 읽을 수 있는 Lumaplan 새 버전에서 작성되었을 것이므로 그대로 두었습니다.

사본은 다음 위치에 보관되어 있습니다:
%2</translation>
    </message>
</context>
<context>
    <name>lumaplan::SettingsPage</name>
    <message>
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
</context>
<context>
    <name>lumaplan::SettingsHomePage</name>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>프로필</translation>
    </message>
    <message>
        <source>Account Link</source>
        <translation>계정 연동</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>화면</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>데이터</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>계정</translation>
    </message>
    <message>
        <source>Linked account</source>
        <translation>연결 계정</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>불러오는 중...</translation>
    </message>
    <message>
        <source>No linked account.</source>
        <translation>연결된 계정이 없습니다.</translation>
    </message>
    <message>
        <source>Enter link key</source>
        <translation>연결 키 입력하기</translation>
    </message>
    <message>
        <source>Already linked. Unlink first.</source>
        <translation>이미 연동된 상태입니다. 먼저 연결을 해제해 주세요.</translation>
    </message>
    <message>
        <source>Enter the link key issued on mobile.</source>
        <translation>모바일에서 발급한 연결 키를 입력합니다.</translation>
    </message>
    <message>
        <source>Unlink</source>
        <comment>tile</comment>
        <translation>연결 해제하기</translation>
    </message>
    <message>
        <source>Unlink</source>
        <comment>confirmation title</comment>
        <translation>연결 해제</translation>
    </message>
    <message>
        <source>Unlink this PC from the account.</source>
        <translation>이 PC의 계정 연동을 해제합니다.</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>테마</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>폰트</translation>
    </message>
    <message>
        <source>Change font.</source>
        <translation>글씨체를 변경합니다.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>언어</translation>
    </message>
    <message>
        <source>Reset data</source>
        <translation>데이터 초기화</translation>
    </message>
    <message>
        <source>Delete all data</source>
        <translation>모든 데이터 삭제</translation>
    </message>
    <message>
        <source>App info</source>
        <translation>앱 정보</translation>
    </message>
    <message>
        <source>Release notes</source>
        <translation>업데이트 노트</translation>
    </message>
    <message>
        <source>Changes by update</source>
        <translation>각 업데이트별 변경사항</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>개인정보 처리방침</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>링크 바로가기</translation>
    </message>
    <message>
        <source>Startup settings</source>
        <translation>PC 시작프로그램 설정</translation>
    </message>
    <message>
        <source>Run at Windows startup</source>
        <translation>윈도우 시작 시 자동 실행</translation>
    </message>
    <message>
        <source>Back to start</source>
        <translation>초기 화면으로 돌아가기</translation>
    </message>
    <message>
        <source>Return to the PC link screen.</source>
        <translation>PC 연동/게스트 선택 화면으로 이동합니다.</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>사용 불가</translation>
    </message>
    <message>
        <source>Account management isn't available on PC.</source>
        <translation>PC에서는 계정 관리 기능을 제공하지 않습니다.</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>라이트</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>다크</translation>
    </message>
    <message>
        <source>System</source>
        <translation>시스템</translation>
    </message>
    <message>
        <source>Please enter a link key.</source>
        <translation>연결 키를 입력해주세요.</translation>
    </message>
    <message>
        <source>Linked successfully.</source>
        <translation>성공적으로 연결되었습니다.</translation>
    </message>
    <message>
        <source>Link failed.</source>
        <translation>연결에 실패했습니다.</translation>
    </message>
    <message>
        <source>Couldn't communicate with the main window: </source>
        <translation>메인 창과 통신하지 못했습니다: </translation>
    </message>
    <message>
        <source>For security, please sign in again and try.</source>
        <translation>보안을 위해 다시 로그인 후 시도해주세요.</translation>
    </message>
    <message>
        <source>Authentication was cancelled.</source>
        <translation>인증이 취소되었습니다.</translation>
    </message>
    <message>
        <source>Operation failed. Please try again.</source>
        <translation>작업에 실패했어요. 다시 시도해주세요.</translation>
    </message>
    <message>
        <source>Unlink this PC from the account?</source>
        <translation>이 PC의 계정 연동을 해제할까요?</translation>
    </message>
    <message>
        <source>Unlinked.</source>
        <translation>연결을 해제했습니다.</translation>
    </message>
    <message>
        <source>Unlink failed: </source>
        <translation>연결 해제 실패: </translation>
    </message>
    <message>
        <source>Return to the start screen?
(You'll be signed out on PC.)</source>
        <translation>초기 화면으로 돌아갈까요?
(PC에서 로그아웃됩니다.)</translation>
    </message>
    <message>
        <source>Returned to start screen.</source>
        <translation>초기 화면으로 이동했습니다.</translation>
    </message>
    <message>
        <source>Failed to return: </source>
        <translation>이동에 실패했습니다: </translation>
    </message>
    <message>
        <source>Deletes all data saved to this account. This cannot be undone. Continue?</source>
        <translation>현재 계정에 저장된 모든 데이터를 삭제합니다. 이 작업은 되돌릴 수 없습니다. 진행하시겠습니까?</translation>
    </message>
    <message>
        <source>Resetting...</source>
        <translation>초기화 중...</translation>
    </message>
    <message>
        <source>Data has been reset.</source>
        <translation>데이터가 초기화되었습니다.</translation>
    </message>
    <message>
        <source>Some data couldn't be deleted. Check your network and try again.
</source>
        <translation>일부 데이터 삭제에 실패했어요. 네트워크 확인 후 다시 시도해주세요.
</translation>
    </message>
</context>
<context>
    <name>lumaplan::ProfileCard</name>
    <message>
        <source>Guest</source>
        <translation>게스트</translation>
    </message>
    <message>
        <source>User</source>
        <translation>사용자</translation>
    </message>
    <message>
        <source>Guest account</source>
        <translation>게스트 계정</translation>
    </message>
    <message>
        <source>Linked from mobile</source>
        <translation>모바일에서 연동된 계정</translation>
    </message>
    <message>
        <source>Login required.</source>
        <translation>로그인이 필요합니다.</translation>
    </message>
    <message>
        <source>Sign in to use sync features.</source>
        <translation>로그인하면 동기화 기능을 사용할 수 있어요.</translation>
    </message>
    <message>
        <source>Login isn't available.</source>
        <translation>로그인 기능을 사용할 수 없습니다.</translation>
    </message>
    <message>
        <source>Account features aren't available on this device.</source>
        <translation>이 기기에서는 계정 기능을 사용할 수 없습니다.</translation>
    </message>
    <message>
        <source>Social login isn't available on PC.</source>
        <translation>PC에서는 소셜 로그인을 사용할 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>lumaplan::PcLinkDialog</name>
    <message>
        <source>Mobile data link</source>
        <translation>모바일 데이터 연결</translation>
    </message>
    <message>
        <source>Enter the link key issued in the mobile app.</source>
        <translation>모바일 앱에서 발급한 연결 키를 입력해주세요.</translation>
    </message>
    <message>
        <source>Link key (required)</source>
        <translation>연결 키 (필수)</translation>
    </message>
    <message>
        <source>Nickname (optional)</source>
        <translation>호칭 등록 (선택)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>연결</translation>
    </message>
</context>
<context>
    <name>lumaplan::MobileVersionDialog</name>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>복사</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>열기</translation>
    </message>
</context>
<context>
    <name>lumaplan::ThemeSettingsPage</name>
    <message>
        <source>Theme</source>
        <translation>테마</translation>
    </message>
    <message>
        <source>Theme style</source>
        <translation>테마 스타일</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>라이트</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>다크</translation>
    </message>
    <message>
        <source>Theme applied.</source>
        <translation>테마가 적용되었습니다.</translation>
    </message>
</context>
<context>
    <name>lumaplan::FontSettingsPage</name>
    <message>
        <source>Font</source>
        <translation>글씨체</translation>
    </message>
    <message>
        <source>Please sign in to continue.</source>
        <translation>로그인 후 이용해 주세요.</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>로그인</translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>글자 크기</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>작게</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>보통</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>크게</translation>
    </message>
    <message>
        <source>Lumaplan preview</source>
        <translation>Lumaplan 미리보기</translation>
    </message>
    <message>
        <source>Font applied.</source>
        <translation>글씨체가 적용되었습니다.</translation>
    </message>
</context>
<context>
    <name>lumaplan::ReleaseNotesPage</name>
    <message>
        <source>Release notes</source>
        <translation>업데이트 노트</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>업데이트</translation>
    </message>
    <message>
        <source>Bug fix</source>
        <translation>버그 수정</translation>
    </message>
</context>
<context>
    <name>lumaplan::AppInfoPage</name>
    <message>
        <source>App info</source>
        <translation>앱 정보</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>복사</translation>
    </message>
    <message>
        <source>Email copied.</source>
        <translation>이메일을 복사했어요.</translation>
    </message>
</context>
<context>
    <name>lumaplan::PrivacyPolicyPage</name>
    <message>
        <source>Couldn't open the link. Open this address in your browser:
%1</source>
        <translation>링크를 열 수 없습니다. 브라우저에서 다음 주소를 열어 주세요:
%1</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>개인정보 처리방침</translation>
    </message>
    <message>
        <source>Lumaplan collects only the minimum personal data needed to provide scheduling features.
See the full privacy policy for details.</source>
        <translation>Lumaplan는 일정 관리 기능 제공을 위해 최소한의 개인정보만 수집합니다.
자세한 내용은 전체 개인정보 처리방침을 확인해 주세요.</translation>
    </message>
    <message>
        <source>View full privacy policy</source>
        <translation>전체 개인정보 처리방침 보기</translation>
    </message>
    <message>
        <source>Couldn't open link.</source>
        <translation>링크를 열 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>lumaplan::StartUpProgram</name>
    <message>
        <source>Startup settings</source>
        <translation>시작 프로그램 등록</translation>
    </message>
    <message>
        <source>Run at Windows startup</source>
        <translation>Windows 시작 시 자동 실행</translation>
    </message>
    <message>
        <source>Launch automatically when Windows starts.</source>
        <translation>앱을 부팅 후 자동으로 실행합니다.</translation>
    </message>
    <message>
        <source>Failed to apply setting: </source>
        <translation>설정 적용 실패: </translation>
    </message>
    <message>
        <source>Note</source>
        <translation>참고</translation>
    </message>
    <message>
        <source>Due to installation method/permissions, this may not work in some environments.</source>
        <translation>설치 방식/권한에 따라 동작이 제한될 수 있습니다.</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>새로고침</translation>
    </message>
    <message>
        <source>Couldn't apply the setting in this PC environment.</source>
        <translation>PC 환경에서 시작 프로그램 설정이 적용되지 않았어요.</translation>
    </message>
</context>
<context>
    <name>lumaplan::LoginPage</name>
    <message>
        <source>User</source>
        <translation>사용자</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>로그아웃</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>회원 탈퇴</translation>
    </message>
    <message>
        <source>Guest user</source>
        <translation>게스트 사용자</translation>
    </message>
    <message>
        <source>Sign in with Google</source>
        <translation>구글로 로그인하기</translation>
    </message>
    <message>
        <source>Continue as guest</source>
        <translation>게스트로 로그인하기</translation>
    </message>
    <message>
        <source>Login failed: </source>
        <translation>로그인 실패: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>오류: </translation>
    </message>
</context>
<context>
    <name>lumaplan::MultiWindowApp</name>
    <message>
        <source>Couldn't initialise the cloud client: </source>
        <translation>클라우드 클라이언트를 초기화하지 못했습니다: </translation>
    </message>
    <message>
        <source>Unknown window type</source>
        <translation>알 수 없는 창 종류</translation>
    </message>
</context>
<context>
    <name>lumaplan::MonthGridAccessible</name>
    <message>
        <source>today</source>
        <translation>오늘</translation>
    </message>
    <message>
        <source>events: %1</source>
        <translation>일정 %1개</translation>
    </message>
    <message>
        <source>memos: %1</source>
        <translation>메모 %1개</translation>
    </message>
</context>
<context>
    <name>lumaplan::MonthHeader</name>
    <message>
        <source>Previous month</source>
        <translation>이전 달</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>오늘</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>다음 달</translation>
    </message>
</context>
<context>
    <name>lumaplan::MonthGrid</name>
    <message>
        <source>Edit memos</source>
        <translation>메모 편집</translation>
    </message>
</context>
<context>
    <name>lumaplan::CalendarMemosProvider</name>
    <message>
        <source>The memos could not be read, so the change was not saved.</source>
        <translation>메모를 읽을 수 없어 변경 내용을 저장하지 않았습니다.</translation>
    </message>
</context>
<context>
    <name>lumaplan::ErrorTexts</name>
    <message>
        <source>No internet connection. Check your network and try again.</source>
        <translation>인터넷에 연결되어 있지 않습니다. 네트워크를 확인한 뒤 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your network and try again.</source>
        <translation>서버가 제때 응답하지 않았습니다. 네트워크를 확인한 뒤 다시 시도해 주세요.</translation>
    </message>
    <message>
        <source>Login required.</source>
        <translation>로그인이 필요합니다.</translation>
    </message>
</context>
<context>
    <name>lumaplan::DatePickerDialog</name>
    <message>
        <source>Select date</source>
        <translation>날짜 선택</translation>
    </message>
</context>
</TS>
