// CallStrip: the call area above a conversation's messages while a call goes on in it or the user
// is in it: the status pill, the watched stream, the tiles of streams and people, and the call bar
// or the button that joins. It shows itself exactly while `shows` holds.
#pragma once

#include "design_system/palette.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tarvolin {

class PersonActions;
class Voice;
class Workspace;

struct StripStatus
{
    QString text;
    QColor TarvolinPalette::*colour = nullptr;
};

class CallStrip : public QWidget
{
    Q_OBJECT

public:
    CallStrip(Workspace &store, Voice &voice, QString channelId, std::function<void()> openSettings,
              PersonActions *people, QWidget *parent = nullptr);

    // Someone is in the conversation's call, or the user is joining or in it.
    static bool shows(const Workspace &store, const Voice &voice, const QString &channelId);
    static StripStatus statusOf(const Workspace &store, const Voice &voice, const QString &channelId);

    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QWidget *makeContent();
    bool inCall() const;

    Workspace &m_store;
    Voice &m_voice;
    QString m_channelId;
    std::function<void()> m_openSettings;
    PersonActions *m_people;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    QByteArray m_shown;
};

} // namespace tarvolin
