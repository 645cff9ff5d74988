// PartnerCard: one suggested player as the partner service presents them: the head with who they
// are and the decisions about them, what matches, their message, their games with the week and
// the public reviews of the chosen game. Used for the current suggestion, for the user's own card
// as others see it (`preview`: every control drawn, none acting) and for another player's card
// (`readOnly`: the person only, no decisions). It follows the partner store and the catalog, and
// lays itself out anew for each form its width over the text scale calls for; the folded message
// and the loaded reviews are its own and last as long as it shows the same suggestion.
// PartnerCardBone: the card's loading placeholder.
#pragma once

#include "api/models/partner_records.h"
#include "ui/common/coalesced_call.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace tarvolin {

class ReportActions;
class ReviewPages;
class Workspace;

class PartnerCard : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        Suggestion suggestion;
        bool preview = false;
        bool readOnly = false;
        // With the store's picked game; none leaves Message out.
        std::function<void(std::optional<QString> gameId)> onMessage;
        // A tap on the person; none leaves the person untappable.
        std::function<void(QWidget *context)> onProfile;
        // Opens the partner settings; none leaves "My wishes" out.
        std::function<void()> onWishes;
        // The report dialog; none (or one that cannot report) leaves Report out.
        ReportActions *report = nullptr;
    };

    PartnerCard(Workspace &workspace, Inputs inputs, QWidget *parent = nullptr);
    ~PartnerCard() override;

    const Suggestion &suggestion() const { return m_in.suggestion; }
    // The same person in a newer document: the card's own state stays.
    void setSuggestion(Suggestion suggestion);
    // The width the card lays out for, over the text scale.
    double formWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Rebuilds once per turn of the loop, never under the control that caused it.
    void later();
    void rebuild();
    QWidget *head(double w);
    void openDecisions(QWidget *anchor);
    void decide(const QString &action);

    Workspace &m_ws;
    Inputs m_in;
    bool m_expanded = false;
    ReviewPages *m_reviews;
    QWidget *m_content = nullptr;
    int m_band = -1;
    CoalescedCall m_rebuildLater{this, [this] { rebuild(); }};
};

class PartnerCardBone : public QWidget
{
    Q_OBJECT

public:
    explicit PartnerCardBone(QWidget *parent = nullptr);
};

} // namespace tarvolin
