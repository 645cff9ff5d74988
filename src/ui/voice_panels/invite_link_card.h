// InviteLinkCard: the card under a chat message whose text holds an invite link: the server or
// voice channel behind the code and a button that follows the invite. A code is looked up once
// per process; a lookup that failed for a passing reason is tried again while the card is shown.
#pragma once

#include "api/models/invite_preview.h"
#include "api/task_scope.h"
#include "ui/actions/invite_face.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace tarvolin {

class VoiceEngine;
class Workspace;

class InviteLinkCard : public QWidget
{
    Q_OBJECT

public:
    using Face = InviteFace::State;

    static constexpr std::chrono::milliseconds kRetryAfter{10000};

    InviteLinkCard(Workspace &workspace, VoiceEngine *voice, QString code, QWidget *parent = nullptr,
                   std::chrono::milliseconds retryAfter = kRetryAfter);

    // Another message's code: the card shows that code's preview.
    void setCode(const QString &code);
    const QString &code() const { return m_code; }

    Face face() const { return m_face.state; }
    QString header() const;
    QStringList lines() const;
    // The follow button; null unless the face is live.
    QPushButton *button() const { return m_button; }
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void ask();
    void rebuild();
    QCoro::Task<> go(InvitePreview preview);

    Workspace &m_workspace;
    QPointer<VoiceEngine> m_voice;
    QString m_code;
    InviteFace m_face;
    std::optional<InvitePreview> m_preview;
    bool m_busy = false;
    QTimer m_retry;

    QLabel *m_header;
    QHBoxLayout *m_row;
    QPointer<QWidget> m_body;   // the picture, lines and button, replaced at each rebuild
    QPushButton *m_button = nullptr;
    TaskScope m_tasks;
};

} // namespace tarvolin
