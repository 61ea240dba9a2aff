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
</TS>
