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
        <source>Expand</source>
        <translation>展開</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>折りたたむ</translation>
    </message>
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
        <source>The settings file %1 is damaged and could not be read, so Lumaplan uses its default settings. It could not keep a copy of the file, so it left the file as it is. Your to-dos, memos and quests are kept in files of their own.</source>
        <translation>設定ファイル %1 が破損していて読み込めないため、Lumaplan は既定の設定を使用します。ファイルのコピーを保管できなかったため、ファイルはそのままにしました。To-do、メモ、クエストは別のファイルに保管されています。</translation>
    </message>
    <message>
        <source>The settings file %1 was damaged and could not be read, so Lumaplan started with its default settings (theme, window, layout). Your to-dos, memos and quests are kept in files of their own and were not affected.

The damaged file is kept, as it was, at:
%2</source>
        <translation>設定ファイル %1 が破損していて読み込めなかったため、Lumaplan は既定の設定(テーマ、ウィンドウ、レイアウト)で起動しました。To-do、メモ、クエストは別のファイルに保管されているため影響はありません。

破損したファイルは元のまま次の場所に保管されています:
%2</translation>
    </message>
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
<context>
    <name>lumaplan::SettingsPage</name>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
</context>
<context>
    <name>lumaplan::SettingsHomePage</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロフィール</translation>
    </message>
    <message>
        <source>Account Link</source>
        <translation>アカウント連携</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>データ</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>アカウント</translation>
    </message>
    <message>
        <source>Linked account</source>
        <translation>連携アカウント</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>読み込み中...</translation>
    </message>
    <message>
        <source>No linked account.</source>
        <translation>連携されたアカウントがありません。</translation>
    </message>
    <message>
        <source>Enter link key</source>
        <translation>連携キーを入力</translation>
    </message>
    <message>
        <source>Already linked. Unlink first.</source>
        <translation>すでに連携済みです。先に連携解除してください。</translation>
    </message>
    <message>
        <source>Enter the link key issued on mobile.</source>
        <translation>モバイルで発行した連携キーを入力します。</translation>
    </message>
    <message>
        <source>Unlink</source>
        <comment>tile</comment>
        <translation>連携解除</translation>
    </message>
    <message>
        <source>Unlink</source>
        <comment>confirmation title</comment>
        <translation>連携解除</translation>
    </message>
    <message>
        <source>Unlink this PC from the account.</source>
        <translation>このPCのアカウント連携を解除します。</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>テーマ</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>フォント</translation>
    </message>
    <message>
        <source>Change font.</source>
        <translation>フォントを変更します。</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Reset data</source>
        <translation>データ初期化</translation>
    </message>
    <message>
        <source>Delete all data</source>
        <translation>すべてのデータを削除</translation>
    </message>
    <message>
        <source>App info</source>
        <translation>アプリ情報</translation>
    </message>
    <message>
        <source>Release notes</source>
        <translation>更新ノート</translation>
    </message>
    <message>
        <source>Changes by update</source>
        <translation>各アップデートの変更内容</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>プライバシーポリシー</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>リンクを開く</translation>
    </message>
    <message>
        <source>Startup settings</source>
        <translation>スタートアップ設定</translation>
    </message>
    <message>
        <source>Run at Windows startup</source>
        <translation>Windows起動時に自動実行</translation>
    </message>
    <message>
        <source>Back to start</source>
        <translation>開始画面に戻る</translation>
    </message>
    <message>
        <source>Return to the PC link screen.</source>
        <translation>PC連携/ゲスト選択画面に移動します。</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>利用不可</translation>
    </message>
    <message>
        <source>Account management isn't available on PC.</source>
        <translation>PCではアカウント管理機能を提供していません。</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>ダーク</translation>
    </message>
    <message>
        <source>System</source>
        <translation>システム</translation>
    </message>
    <message>
        <source>Please enter a link key.</source>
        <translation>連携キーを入力してください。</translation>
    </message>
    <message>
        <source>Linked successfully.</source>
        <translation>連携しました。</translation>
    </message>
    <message>
        <source>Link failed.</source>
        <translation>連携に失敗しました。</translation>
    </message>
    <message>
        <source>Couldn't communicate with the main window: </source>
        <translation>メインウィンドウと通信できませんでした: </translation>
    </message>
    <message>
        <source>For security, please sign in again and try.</source>
        <translation>セキュリティのため、再度ログインしてからお試しください。</translation>
    </message>
    <message>
        <source>Authentication was cancelled.</source>
        <translation>認証がキャンセルされました。</translation>
    </message>
    <message>
        <source>Operation failed. Please try again.</source>
        <translation>処理に失敗しました。もう一度お試しください。</translation>
    </message>
    <message>
        <source>Unlink this PC from the account?</source>
        <translation>このPCのアカウント連携を解除しますか？</translation>
    </message>
    <message>
        <source>Unlinked.</source>
        <translation>連携を解除しました。</translation>
    </message>
    <message>
        <source>Unlink failed: </source>
        <translation>連携解除に失敗しました: </translation>
    </message>
    <message>
        <source>Return to the start screen?
(You'll be signed out on PC.)</source>
        <translation>開始画面に戻りますか？
(PCでサインアウトします。)</translation>
    </message>
    <message>
        <source>Returned to start screen.</source>
        <translation>開始画面に戻りました。</translation>
    </message>
    <message>
        <source>Failed to return: </source>
        <translation>移動に失敗しました: </translation>
    </message>
    <message>
        <source>Deletes all data saved to this account. This cannot be undone. Continue?</source>
        <translation>このアカウントに保存されたすべてのデータを削除します。この操作は元に戻せません。続行しますか？</translation>
    </message>
    <message>
        <source>Resetting...</source>
        <translation>初期化中...</translation>
    </message>
    <message>
        <source>Data has been reset.</source>
        <translation>データを初期化しました。</translation>
    </message>
    <message>
        <source>Some data couldn't be deleted. Check your network and try again.
</source>
        <translation>一部のデータ削除に失敗しました。ネットワークを確認して再試行してください。
</translation>
    </message>
</context>
<context>
    <name>lumaplan::ProfileCard</name>
    <message>
        <source>Guest</source>
        <translation>ゲスト</translation>
    </message>
    <message>
        <source>User</source>
        <translation>ユーザー</translation>
    </message>
    <message>
        <source>Guest account</source>
        <translation>ゲストアカウント</translation>
    </message>
    <message>
        <source>Linked from mobile</source>
        <translation>モバイルで連携されたアカウント</translation>
    </message>
    <message>
        <source>Login required.</source>
        <translation>ログインが必要です。</translation>
    </message>
    <message>
        <source>Sign in to use sync features.</source>
        <translation>ログインすると同期機能を利用できます。</translation>
    </message>
    <message>
        <source>Login isn't available.</source>
        <translation>ログイン機能を利用できません。</translation>
    </message>
    <message>
        <source>Account features aren't available on this device.</source>
        <translation>この端末ではアカウント機能を利用できません。</translation>
    </message>
    <message>
        <source>Social login isn't available on PC.</source>
        <translation>PCではソーシャルログインを利用できません。</translation>
    </message>
</context>
<context>
    <name>lumaplan::PcLinkDialog</name>
    <message>
        <source>Mobile data link</source>
        <translation>モバイルデータ連携</translation>
    </message>
    <message>
        <source>Enter the link key issued in the mobile app.</source>
        <translation>モバイルアプリで発行した連携キーを入力してください。</translation>
    </message>
    <message>
        <source>Link key (required)</source>
        <translation>連携キー（必須）</translation>
    </message>
    <message>
        <source>Nickname (optional)</source>
        <translation>呼び名（任意）</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>連携</translation>
    </message>
</context>
<context>
    <name>lumaplan::MobileVersionDialog</name>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
</context>
<context>
    <name>lumaplan::ThemeSettingsPage</name>
    <message>
        <source>Theme</source>
        <translation>テーマ</translation>
    </message>
    <message>
        <source>Theme style</source>
        <translation>テーマスタイル</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>ダーク</translation>
    </message>
    <message>
        <source>Theme applied.</source>
        <translation>テーマを適用しました。</translation>
    </message>
</context>
<context>
    <name>lumaplan::FontSettingsPage</name>
    <message>
        <source>Font</source>
        <translation>フォント</translation>
    </message>
    <message>
        <source>Please sign in to continue.</source>
        <translation>ログインしてご利用ください。</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>文字サイズ</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>Lumaplan preview</source>
        <translation>Lumaplan プレビュー</translation>
    </message>
    <message>
        <source>Font applied.</source>
        <translation>フォントを適用しました。</translation>
    </message>
</context>
<context>
    <name>lumaplan::ReleaseNotesPage</name>
    <message>
        <source>Release notes</source>
        <translation>更新ノート</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>Bug fix</source>
        <translation>バグ修正</translation>
    </message>
</context>
<context>
    <name>lumaplan::AppInfoPage</name>
    <message>
        <source>App info</source>
        <translation>アプリ情報</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Email copied.</source>
        <translation>メールをコピーしました。</translation>
    </message>
</context>
<context>
    <name>lumaplan::PrivacyPolicyPage</name>
    <message>
        <source>Couldn't open the link. Open this address in your browser:
%1</source>
        <translation>リンクを開けませんでした。ブラウザーで次のアドレスを開いてください:
%1</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>プライバシーポリシー</translation>
    </message>
    <message>
        <source>Lumaplan collects only the minimum personal data needed to provide scheduling features.
See the full privacy policy for details.</source>
        <translation>Lumaplanは予定管理機能の提供に必要な最小限の個人情報のみを収集します。
詳細は全文のプライバシーポリシーをご確認ください。</translation>
    </message>
    <message>
        <source>View full privacy policy</source>
        <translation>全文のプライバシーポリシーを見る</translation>
    </message>
    <message>
        <source>Couldn't open link.</source>
        <translation>リンクを開けません。</translation>
    </message>
</context>
<context>
    <name>lumaplan::StartUpProgram</name>
    <message>
        <source>Startup settings</source>
        <translation>スタートアップ登録</translation>
    </message>
    <message>
        <source>Run at Windows startup</source>
        <translation>Windows起動時に自動実行</translation>
    </message>
    <message>
        <source>Launch automatically when Windows starts.</source>
        <translation>Windows起動後に自動で実行します。</translation>
    </message>
    <message>
        <source>Failed to apply setting: </source>
        <translation>設定の適用に失敗しました: </translation>
    </message>
    <message>
        <source>Note</source>
        <translation>参考</translation>
    </message>
    <message>
        <source>Due to installation method/permissions, this may not work in some environments.</source>
        <translation>インストール方法/権限により動作が制限される場合があります。</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Couldn't apply the setting in this PC environment.</source>
        <translation>PC環境でスタートアップ設定が適用されませんでした。</translation>
    </message>
</context>
<context>
    <name>lumaplan::LoginPage</name>
    <message>
        <source>User</source>
        <translation>ユーザー</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>ログアウト</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>アカウント削除</translation>
    </message>
    <message>
        <source>Guest user</source>
        <translation>ゲストユーザー</translation>
    </message>
    <message>
        <source>Sign in with Google</source>
        <translation>Googleでログイン</translation>
    </message>
    <message>
        <source>Continue as guest</source>
        <translation>ゲストでログイン</translation>
    </message>
    <message>
        <source>Login failed: </source>
        <translation>ログインに失敗しました: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>エラー: </translation>
    </message>
</context>
<context>
    <name>lumaplan::MultiWindowApp</name>
    <message>
        <source>Couldn't initialise the cloud client: </source>
        <translation>クラウドクライアントを初期化できませんでした: </translation>
    </message>
    <message>
        <source>Unknown window type</source>
        <translation>不明なウィンドウの種類</translation>
    </message>
</context>
<context>
    <name>lumaplan::MonthGridAccessible</name>
    <message>
        <source>today</source>
        <translation>今日</translation>
    </message>
    <message>
        <source>events: %1</source>
        <translation>予定 %1件</translation>
    </message>
    <message>
        <source>memos: %1</source>
        <translation>メモ %1件</translation>
    </message>
</context>
<context>
    <name>lumaplan::MonthHeader</name>
    <message>
        <source>Previous month</source>
        <translation>前の月</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今日</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>次の月</translation>
    </message>
</context>
<context>
    <name>lumaplan::MonthGrid</name>
    <message>
        <source>Edit memos</source>
        <translation>メモを編集</translation>
    </message>
</context>
<context>
    <name>lumaplan::CalendarMemosProvider</name>
    <message>
        <source>The memos could not be read, so the change was not saved.</source>
        <translation>メモを読み込めなかったため、変更は保存されませんでした。</translation>
    </message>
</context>
<context>
    <name>lumaplan::ErrorTexts</name>
    <message>
        <source>No internet connection. Check your network and try again.</source>
        <translation>インターネットに接続されていません。ネットワークを確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The server did not answer in time. Check your network and try again.</source>
        <translation>サーバーが時間内に応答しませんでした。ネットワークを確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Login required.</source>
        <translation>ログインが必要です。</translation>
    </message>
</context>
<context>
    <name>lumaplan::DatePickerDialog</name>
    <message>
        <source>Select date</source>
        <translation>日付を選択</translation>
    </message>
</context>
</TS>
