// SoundSettings: the server settings page of the server's soundboard sounds: each plays its part
// from its row, takes a new name or tile emoji in place, or is deleted; new sounds come through
// the new-sound dialog.
#pragma once

#include "api/task_scope.h"
#include "state/sounds/clips.h"
#include "ui/server_expressions/play_mark.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

namespace tarvolin {

class ExpressionPage;
class PlayButton;
class RenameBox;
class Workspace;
struct ServerSound;

class SoundSettings : public QWidget
{
    Q_OBJECT

public:
    SoundSettings(Workspace &workspace, ClipPlayer &clips, QString guildId, QWidget *parent = nullptr);
    ~SoundSettings() override;

    ExpressionPage *page() const { return m_page; }
    RenameBox *editor() const { return m_editor; }
    const QString &playing() const { return m_mark.playing(); }
    // Plays the sound's part, or stops it when it is the one playing.
    void play(const ServerSound &sound);
    // Sends the name in the editor, or with `emoji` the current name with that emoji.
    void save(const ServerSound &sound, std::optional<QString> emoji = std::nullopt);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    QString shape() const;
    QWidget *makeRow(const ServerSound &sound, bool narrow);
    void stopPlaying();
    // Shows the row of `id` playing or not; the other rows are left alone.
    void showPlaying(const QString &id, bool playing);
    QCoro::Task<> remove(ServerSound sound);
    QCoro::Task<> add();

    Workspace &m_ws;
    ClipPlayer &m_clips;
    const QString m_guildId;
    ExpressionPage *m_page;
    QString m_editing;
    QString m_draft;
    RenameBox *m_editor = nullptr;
    PlayMark m_mark;
    QHash<QString, QPointer<PlayButton>> m_playButtons;   // by sound id, of the rows shown
    ClipPlayer::Stop m_stop;
    QTimer m_playEnd;
    TaskScope m_tasks;
};

} // namespace tarvolin
