// The detail views of a linked account: who it is, since when, its switches (pending changes of
// the page until Save) and "Disconnect"; the Steam view also refreshes the game library.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace tarvolin {

class ConnectionRow;
class LibraryEntry;
class SteamLinking;
class ThemedLabel;
class ToggleSwitch;
class TwitchLinking;
class Workspace;

class SteamLinkedView : public QWidget
{
    Q_OBJECT

public:
    // `sync` and `unlink` are what "Refresh" and "Disconnect" run; the library card under the
    // account row leads into the library of `workspace`.
    SteamLinkedView(Workspace &workspace, SteamLinking &steam, std::function<void()> sync, std::function<void()> unlink,
                    QWidget *parent = nullptr);

    // The key of a permission's pending change.
    static QString keyOf(const QString &permission);
    // Reports a switch's new value as a pending change.
    void turn(const QString &permission, bool on);
    void refresh();

    ConnectionRow *row() const { return m_row; }
    ToggleSwitch *toggle(const QString &permission) const { return m_switches.value(permission); }
    QPushButton *refreshButton() const { return m_refresh; }
    LibraryEntry *libraryEntry() const { return m_library; }
    QPushButton *disconnectButton() const { return m_disconnect; }
    ThemedLabel *syncHint() const { return m_hint; }

private:
    SteamLinking &m_steam;
    ConnectionRow *m_row;
    QPushButton *m_disconnect;
    LibraryEntry *m_library;
    QHash<QString, ToggleSwitch *> m_switches;
    ThemedLabel *m_hint;
    QPushButton *m_refresh;
};

class TwitchLinkedView : public QWidget
{
    Q_OBJECT

public:
    TwitchLinkedView(TwitchLinking &twitch, std::function<void()> unlink, QWidget *parent = nullptr);

    // The keys of the two switches' pending changes: in the active language, so a pending change
    // belongs to the language it was made in.
    static QString channelKey();
    static QString liveKey();
    void turnChannel(bool on);
    void turnLive(bool on);
    void refresh();

    ConnectionRow *row() const { return m_row; }
    ToggleSwitch *channelSwitch() const { return m_channel; }
    ToggleSwitch *liveSwitch() const { return m_live; }
    QPushButton *disconnectButton() const { return m_disconnect; }

private:
    TwitchLinking &m_twitch;
    ConnectionRow *m_row;
    QPushButton *m_disconnect;
    ToggleSwitch *m_channel;
    ToggleSwitch *m_live;
};

} // namespace tarvolin
