// Matched: the block of the partner card under its head: when the suggested person plays, in what
// company and how they talk, and the traits that matter to each side; in a suggestion titled
// "What matches" with the way to the viewer's own wishes, else "How they play".
#pragma once

#include "api/models/partner_records.h"

#include <QWidget>

#include <functional>

namespace tarvolin {

class Workspace;

class Matched : public QWidget
{
    Q_OBJECT

public:
    // `w` is the card's width over the text scale; `plain` for the preview and another
    // player's card; `onWishes` opens the partner settings, none leaves the way out.
    Matched(Workspace &workspace, const Suggestion &suggestion, double w, bool plain,
            std::function<void()> onWishes, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvolin
