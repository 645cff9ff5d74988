// The places at hand: up to eight channel or conversation ids per account, in the account's own
// order, listed first by the quick switcher and changed from the channel and conversation menus.
#pragma once

#include <QString>

#include <QCoroTask>

class QWidget;
class Workspace;

bool isFavorite(const Workspace &workspace, const QString &id);
// Takes the id away when it is at hand, else adds it at the end; when all eight are taken, asks
// which one it replaces (closing the question changes nothing).
QCoro::Task<> toggleFavorite(QWidget *context, Workspace &workspace, QString id);
// How a favourite is named where the user picks one: "#" before a server's text channel, "—" for
// a channel that is gone.
QString favoriteName(const Workspace &workspace, const QString &id);
