// SettingsHook: the shell's opener of the account settings at one page, held by the store for the
// screens that lead there (the game library's "Connect Steam"). Until the shell sets it, asking
// does nothing.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace tarvolin {

class Workspace;

class SettingsHook : public QObject
{
    Q_OBJECT

public:
    // Opens the settings at the page of a title in the language in force.
    using Open = std::function<void(const QString &page)>;

    // Replaces the hook of `workspace`, which then owns it.
    static void set(Workspace &workspace, Open open);
    // Whether the shell has set one.
    static bool isSet(const Workspace &workspace);
    // False, and nothing opened, while none is set.
    static bool open(Workspace &workspace, const QString &page);

private:
    SettingsHook(Open open, QObject *parent);
    static SettingsHook *of(const Workspace &workspace);

    Open m_open;
};

} // namespace tarvolin
