<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AppLocalizations</name>
    <message>
        <source>Choose language</source>
        <translation>言語を選択</translation>
    </message>
    <message>
        <source>System</source>
        <translation>システム</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韓国語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Paperlogy</source>
        <translation>ペーパーロジー</translation>
    </message>
    <message>
        <source>Brushwell</source>
        <translation>ブラッシュウェル</translation>
    </message>
    <message>
        <source>Hambaknun</source>
        <translation>ハンバクヌン</translation>
    </message>
    <message>
        <source>Jua</source>
        <translation>ジュア</translation>
    </message>
    <message>
        <source>Dohyeon</source>
        <translation>ドヒョン</translation>
    </message>
    <message>
        <source>SUIT</source>
        <translation>SUIT</translation>
    </message>
    <message>
        <source>Nalgae</source>
        <translation>ナラゲ</translation>
    </message>
    <message>
        <source>Dunggeunmiso</source>
        <translation>トゥングンミソ</translation>
    </message>
    <message>
        <source>Kkukkukk</source>
        <translation>クックック</translation>
    </message>
    <message>
        <source>Dunggeunmo</source>
        <translation>トゥングンモ</translation>
    </message>
    <message>
        <source>%1 · Change calendar theme.</source>
        <translation>%1 · カレンダーテーマを変更します。</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>Sakura</source>
        <translation>桜</translation>
    </message>
    <message>
        <source>Sunset</source>
        <translation>夕焼け</translation>
    </message>
    <message>
        <source>Night sky</source>
        <translation>夜空</translation>
    </message>
    <message>
        <source>Lilac</source>
        <translation>ライラック</translation>
    </message>
    <message>
        <source>Soda</source>
        <translation>ソーダ</translation>
    </message>
    <message>
        <source>Mint choco</source>
        <translation>ミントチョコ</translation>
    </message>
</context>
<context>
    <name>lumaplan::MemoPanelFrame</name>
    <message>
        <source>Memo Pad</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>lumaplan::PlannerHomePage</name>
    <message>
        <source>Weekly to-do added.</source>
        <translation>週間To-doを追加しました。</translation>
    </message>
</context>
<context>
    <name>lumaplan::SideRail</name>
    <message>
        <source>To-do</source>
        <comment>rail</comment>
        <translation>To-do</translation>
    </message>
    <message>
        <source>Memo</source>
        <comment>rail</comment>
        <translation>メモ</translation>
    </message>
</context>
<context>
    <name>lumaplan::TodoList</name>
    <message>
        <source>Anytime</source>
        <translation>いつでも</translation>
    </message>
    <message>
        <source>No to-dos for today.</source>
        <translation>今日のTo-doはありません。</translation>
    </message>
</context>
<context>
    <name>lumaplan::TodoPanel</name>
    <message>
        <source>To-do list</source>
        <translation>To-do リスト</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今日</translation>
    </message>
    <message>
        <source>Sort by time</source>
        <translation>時間順に並べ替え</translation>
    </message>
    <message>
        <source>Weekly to-dos</source>
        <translation>週間To-do</translation>
    </message>
    <message>
        <source>%1/%2</source>
        <translation>%1月%2日</translation>
    </message>
</context>
<context>
    <name>lumaplan::CalendarWidget</name>
    <message>
        <source>Calendar</source>
        <translation>カレンダー</translation>
    </message>
    <message>
        <source>Add holiday</source>
        <translation>祝日を追加</translation>
    </message>
    <message>
        <source>Recurring schedules</source>
        <translation>繰り返し予定</translation>
    </message>
    <message>
        <source>Delete holiday</source>
        <translation>祝日を削除</translation>
    </message>
    <message>
        <source>Delete &quot;%1&quot;?</source>
        <translation>「%1」を削除しますか？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>&quot;%1&quot; deleted.</source>
        <translation>「%1」を削除しました。</translation>
    </message>
</context>
<context>
    <name>lumaplan::MemoPad</name>
    <message>
        <source>Write a memo...</source>
        <translation>メモを入力...</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>太字</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>Strike</source>
        <translation>取り消し線</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>色</translation>
    </message>
    <message>
        <source>Text color</source>
        <translation>文字色</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>QuestTexts</name>
    <message>
        <source>Progress %1/%2 · Today +%3 EXP (bonus on completion)</source>
        <translation>達成回数 %1/%2 · 今日 +%3 EXP（完了ボーナス）</translation>
    </message>
    <message>
        <source>Already done.</source>
        <translation>達成済み</translation>
    </message>
    <message>
        <source>Completed! EXP +%1</source>
        <translation>完了！EXP +%1</translation>
    </message>
    <message>
        <source>Done! EXP +%1</source>
        <translation>達成！EXP +%1</translation>
    </message>
    <message>
        <source>Not signed in</source>
        <translation>未ログイン</translation>
    </message>
    <message>
        <source>Guest (not linked)</source>
        <translation>ゲスト（未連携）</translation>
    </message>
    <message>
        <source>Signed in</source>
        <translation>ログイン済み</translation>
    </message>
    <message>
        <source>You can add up to %1 quests.</source>
        <translation>クエストは最大%1件まで追加できます。</translation>
    </message>
    <message>
        <source>- Available quests %1/%2
- Deletions run every Sunday at 00:00</source>
        <translation>- 追加可能 %1/%2
- 削除は毎週日曜00:00に実行</translation>
    </message>
    <message>
        <source>Weekly target %1x</source>
        <translation>週間目標 %1回</translation>
    </message>
</context>
<context>
    <name>lumaplan::WeeklyQuestPanel</name>
    <message>
        <source>Quests</source>
        <translation>クエスト</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>展開</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>折りたたむ</translation>
    </message>
    <message>
        <source>To-do Quest</source>
        <translation>To-doクエスト</translation>
    </message>
    <message>
        <source>Available today</source>
        <translation>達成可能</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>達成不可</translation>
    </message>
    <message>
        <source> done</source>
        <translation> 完了</translation>
    </message>
    <message>
        <source>No quests added.</source>
        <translation>クエストがありません。</translation>
    </message>
</context>
<context>
    <name>lumaplan::TodoQuestDialog</name>
    <message>
        <source>Manage</source>
        <translation>管理</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>To-do Quest</source>
        <translation>To-doクエスト</translation>
    </message>
    <message>
        <source>Max tier</source>
        <translation>最高ランク</translation>
    </message>
    <message>
        <source>This week</source>
        <translation>今週のクエスト</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>No quests added.
Add them from the manage button in the top right.</source>
        <translation>クエストがありません。
右上の管理ボタンから追加してください。</translation>
    </message>
    <message>
        <source>- Quests are managed separately from to-dos.
- You can set weekly goals for each quest.
- Each completion grants 1 EXP. Reaching the weekly goal grants bonus EXP based on the count.
- You can only complete today&apos;s quests.
- Deletions run every Sunday at 00:00.</source>
        <translation>- クエストはTo-doとは別に管理されます。
- 各クエストに週間目標を設定できます。
- 達成するとEXPを1獲得し、週間目標を達成すると回数に応じてボーナスEXPを獲得します。
- 今日のクエストのみ達成できます。
- 削除は毎週日曜00:00に実行されます。</translation>
    </message>
</context>
<context>
    <name>lumaplan::WeeklyQuestManageDialog</name>
    <message>
        <source>Quest management</source>
        <translation>クエスト管理</translation>
    </message>
    <message>
        <source>New quest</source>
        <translation>新しいクエスト</translation>
    </message>
    <message>
        <source>Per week</source>
        <translation>毎週</translation>
    </message>
    <message>
        <source>%1x</source>
        <translation>%1回</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Quest added.</source>
        <translation>クエストを追加しました。</translation>
    </message>
    <message>
        <source>No quests added.</source>
        <translation>クエストがありません。</translation>
    </message>
    <message>
        <source>Legacy update scheduled: </source>
        <translation>更新予約: </translation>
    </message>
    <message>
        <source>Delete pending: </source>
        <translation>削除待ち: </translation>
    </message>
    <message>
        <source>Cancel delete</source>
        <translation>削除を取り消す</translation>
    </message>
    <message>
        <source>Deletion cancelled.</source>
        <translation>削除予約を取り消しました。</translation>
    </message>
    <message>
        <source>Schedule delete</source>
        <translation>削除を予約</translation>
    </message>
    <message>
        <source>Delete?</source>
        <translation>削除しますか？</translation>
    </message>
    <message>
        <source>Mark &quot;%1&quot; for deletion.
It will be deleted on %2 00:00 (Sunday).</source>
        <translation>「%1」を削除待ちにします。
%2 00:00（日曜）に削除されます。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>削除予約</translation>
    </message>
    <message>
        <source>Deletion scheduled. (applies Sunday)</source>
        <translation>削除を予約しました。（日曜反映）</translation>
    </message>
    <message>
        <source>Edit quest</source>
        <translation>クエスト編集</translation>
    </message>
    <message>
        <source>Quest name</source>
        <translation>クエスト名</translation>
    </message>
    <message>
        <source>Name updated.</source>
        <translation>名前を変更しました。</translation>
    </message>
</context>
<context>
    <name>lumaplan::BoxDamageNotices</name>
    <message>
        <source>Lumaplan cannot read a data file</source>
        <translation>Lumaplan がデータファイルを読み込めません</translation>
    </message>
    <message>
        <source>A data file was damaged</source>
        <translation>データファイルが破損していました</translation>
    </message>
    <message>
        <source>%1 ended in an unfinished write, left by a crash or a power cut. Lumaplan removed it; nothing you saved was lost.

The file as it was is kept at:
%2</source>
        <translation>%1 の末尾に、クラッシュや停電で完了しなかった書き込みが残っていました。Lumaplan はそれを取り除きました。保存した内容は失われていません。

元の状態のファイルは次の場所に保管されています:
%2</translation>
    </message>
    <message>
        <source>Part of %1 was damaged and could not be read. Lumaplan kept everything else and repaired the file; some of your records or changes may be missing.

The damaged file is kept, as it was, at:
%2</source>
        <translation>%1 の一部が破損していて読み込めませんでした。Lumaplan は残りをすべて保持してファイルを修復しましたが、一部の記録や変更が失われている可能性があります。

破損したファイルは元の状態のまま次の場所に保管されています:
%2</translation>
    </message>
    <message>
        <source>Part of %1 is damaged. Lumaplan could not keep a copy of it, so it left the file as it is; changes to these records cannot be saved until it can.</source>
        <translation>%1 の一部が破損しています。Lumaplan はコピーを保管できなかったため、ファイルをそのままにしました。コピーを保管できるようになるまで、これらの記録への変更は保存できません。</translation>
    </message>
    <message>
        <source>Lumaplan cannot read %1. It was probably written by a newer version of Lumaplan, which can read it, so the file was left as it is.</source>
        <translation>Lumaplan は %1 を読み込めません。このファイルはおそらく、それを読み込める新しいバージョンの Lumaplan で書かれたものなので、そのままにしました。</translation>
    </message>
    <message>
        <source>Lumaplan cannot read %1. It was probably written by a newer version of Lumaplan, which can read it, so the file was left as it is.

A copy is kept at:
%2</source>
        <translation>Lumaplan は %1 を読み込めません。このファイルはおそらく、それを読み込める新しいバージョンの Lumaplan で書かれたものなので、そのままにしました。

コピーは次の場所に保管されています:
%2</translation>
    </message>
</context>
</TS>
