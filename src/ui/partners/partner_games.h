// PartnerGames: the games block of the partner card: the suggested person's games as tiles, the
// chosen one with its figures and its week, and the way to all of the person's games. Pointing
// at a tile or pressing it picks its game in the partner store, which the whole card follows.
// PartnerWeek: the chosen game's last days as one line each, a bar per time played.
#pragma once

#include "api/models/partner_records.h"

#include <QDate>
#include <QWidget>

namespace tarvolin {

class Workspace;

class PartnerGames : public QWidget
{
    Q_OBJECT

public:
    // `w` is the card's width over the text scale.
    PartnerGames(Workspace &workspace, const Suggestion &suggestion, double w, QWidget *parent = nullptr);
};

class PartnerWeek : public QWidget
{
    Q_OBJECT

public:
    // `today` is the local date the week ends before.
    PartnerWeek(const PartnerGame &game, const QString &zone, QDate today = QDate::currentDate(),
                QWidget *parent = nullptr);
};

} // namespace tarvolin
