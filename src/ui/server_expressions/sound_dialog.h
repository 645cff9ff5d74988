// SoundDialog: a new soundboard sound: the file is uploaded and read by the server at once, its
// part chosen on the trimmer when it is longer than 5 s, then it gets a title and a tile emoji.
#pragma once

#include "api/models/expressions.h"
#include "state/sounds/clips.h"
#include "ui/server_expressions/expression_rules.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <optional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tarvolin {

class EmojiBox;
class PlayButton;
class SoundTrim;
class ThemedLabel;
class Workspace;

struct PickedSound
{
    QByteArray bytes;
    QString fileName;
};
// Lets the user pick an MP3, OGG or WAV file of at most 1 MiB; a larger one gets a toast.
QCoro::Task<std::optional<PickedSound>> pickSound(QWidget *context);

class SoundDialog : public QDialog
{
    Q_OBJECT

public:
    SoundDialog(Workspace &workspace, ClipPlayer &clips, QString guildId, QString fileName, QByteArray bytes,
                QWidget *parent = nullptr);
    ~SoundDialog() override;

    QString statusText() const;
    QLineEdit *titleField() const { return m_title; }
    QPushButton *addButton() const { return m_add; }
    SoundTrim *trimmer() const { return m_trim; }
    SoundPart part() const { return m_part; }
    // Reads another file in place of the current one.
    void replaceFile(QString fileName, QByteArray bytes);

private:
    QCoro::Task<> measure();
    QCoro::Task<> create();
    QCoro::Task<> another();
    void playWhole();
    void stopWhole();
    void refresh();

    Workspace &m_ws;
    ClipPlayer &m_clips;
    const QString m_guildId;
    QString m_file;
    QByteArray m_bytes;
    QString m_emoji = QStringLiteral("🔔");
    QString m_uploadId;
    std::optional<SoundProbe> m_probe;
    QString m_error;
    SoundPart m_part;
    bool m_busy = false;
    quint64 m_reading = 0;   // which file's probe counts: a late answer for an earlier file is dropped
    ClipPlayer::Stop m_stopWhole;
    QTimer m_wholeEnd;
    PlayButton *m_playWhole;
    ThemedLabel *m_name;
    ThemedLabel *m_status;
    QPushButton *m_another;
    QVBoxLayout *m_trimSlot;
    SoundTrim *m_trim = nullptr;
    QLineEdit *m_title;
    EmojiBox *m_emojiBox;
    QPushButton *m_add;
};

} // namespace tarvolin
