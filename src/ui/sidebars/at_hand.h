// The places at hand: up to eight channel or conversation ids of the account, in stored order,
// that the quick switcher lists first. Rows of text channels and conversations put a place there
// or take it off; with eight at hand the user picks which one the new place replaces.
#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace tarvolin {

class Workspace;

inline constexpr int kAtHandMost = 8;

bool isFavorite(const Workspace &store, const QString &id);
// The list after toggling `id`: without it when it was there; else with it at the end while
// fewer than eight are there; else with it in the place of `replaced` (unchanged without one).
QStringList toggledAtHand(QStringList places, const QString &id, const std::optional<QString> &replaced);
// How a place is named in the choice: a voice channel's or conversation's name, "#" and the name
// of a server's text channel, "—" for a place no longer known.
QString atHandName(const Workspace &store, const QString &id);
// Toggles the place; with eight at hand asks "At hand is full" which place it replaces, and a
// dismissed question changes nothing.
QCoro::Task<> toggleFavorite(QWidget *context, Workspace &store, QString id);

} // namespace tarvolin
