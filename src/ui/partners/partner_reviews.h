// The two blocks of the partner card that carry other people's words: PartnerMessage, the message
// the suggested person wrote for partners, folded to ten lines when long; PartnerReviews, the
// public reviews of the chosen game with their likes, paging and per-review actions. Their state
// (folded, the loaded pages) lives with the card, so that a rebuild of the card keeps it.
#pragma once

#include "api/models/partner_records.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace tarvolin {

class ReviewPages;
class Workspace;

class PartnerMessage : public QWidget
{
    Q_OBJECT

public:
    // `onToggle` gets the new expanded flag.
    PartnerMessage(const QString &text, bool expanded, std::function<void(bool)> onToggle,
                   QWidget *parent = nullptr);
};

// Plain text at 16 px on 24-px lines, cut after `lines` lines with an ellipsis (0: never).
class FoldedText : public QWidget
{
    Q_OBJECT

public:
    FoldedText(QString text, int lines, QWidget *parent = nullptr);
    // The lines shown at `width`, and whether the text was cut.
    std::pair<int, bool> shownAt(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_lines;
};

// The like chip of a review: the "helpful" icon and the count.
class LikeChip : public QAbstractButton
{
    Q_OBJECT

public:
    // `onLike` none: the chip does not react.
    LikeChip(const PartnerReview &review, std::function<void()> onLike, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_likes;
};

class PartnerReviews : public QWidget
{
    Q_OBJECT

public:
    // `pages` follows the chosen game from here; `inert` for the preview and another player's
    // card, `preview` for the preview alone.
    PartnerReviews(Workspace &workspace, const Suggestion &suggestion, const PartnerGame &game,
                   ReviewPages &pages, bool inert, bool preview, QWidget *parent = nullptr);

private:
    QWidget *reviewBox(const PartnerReview &review);
    void openMenu(const PartnerReview &review, QWidget *anchor);

    Workspace &m_ws;
    ReviewPages &m_pages;
    bool m_inert;
    bool m_preview;
};

} // namespace tarvolin
