// ServiceEntry: a service on the connections list. Not linked: its row with "Connect", the
// outcome of the last attempt (or a muted note) and what a link means. Linked: its row with
// "Manage".
#pragma once

#include "ui/settings/connection_parts.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace tarvolin {

class SteamLinking;
class ThemedLabel;
class TwitchLinking;

class ServiceEntry : public QWidget
{
    Q_OBJECT

public:
    // `act` is what the row's button runs: "Connect" or "Manage".
    ServiceEntry(LinkService service, bool linked, std::function<void()> act, QWidget *parent = nullptr);

    // Follows the linker's state.
    void refresh(const SteamLinking &steam);
    void refresh(const TwitchLinking &twitch);

    ConnectionRow *row() const { return m_row; }
    QPushButton *button() const { return m_button; }
    // The outcome or note under the row; hidden when there is none.
    ThemedLabel *message() const { return m_message; }

private:
    void setMessage(const std::optional<QString> &text, bool muted);

    bool m_linked;
    ConnectionRow *m_row;
    QPushButton *m_button;
    ThemedLabel *m_message = nullptr;
};

} // namespace tarvolin
