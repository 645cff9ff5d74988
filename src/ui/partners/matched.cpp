/*
 * Builds the block that sets out what a suggested player and the viewer have in common. The
 * suggestion is first turned into a list of facts and up to two groups of traits; factsForm() then
 * picks an arrangement for the width, and the constructor places the same pieces in a row, in
 * lines or in stacks. Everything is decided once, in the constructor, and nothing listens for
 * changes, so new data or another width needs a new Matched. Colours are the exception for the
 * parts painted here: they are read from the palette at each paint.
 */
#include "ui/partners/matched.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/store/workspace.h"
#include "ui/common/text_scale.h"
#include "ui/common/themed_icon.h"
#include "ui/common/wrap_layout.h"
#include "ui/partners/partner_card_parts.h"
#include "ui/partners/partner_rules.h"
#include "ui/text/partner_words.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tarvolin {

using namespace partner_rules;

namespace {

// One row of data, independent of how it is shown. An empty value means the player gave none, and
// `missing` is then the text in its place; stacked() and line() both follow this.
struct Fact
{
    QString icon;
    QString title;
    std::optional<QString> value;
    QString missing;
};

// The fact's sign: a tile in a light accent with the icon at half its size.
class Sign : public QWidget
{
public:
    Sign(const QString &icon, int size, QWidget *parent) : QWidget(parent), m_icon(icon)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 7, 7);
        p.fillPath(tile, withAlpha(palette.accent, 0.16));
        // The icon grows with the tile: 18 px in the 36 px tile of stacked(), 14 px in the 28 px
        // tile of line().
        const int side = width() / 2;
        const QPixmap icon = TarvolinIcon::pixmap(m_icon, side, palette.accentText, devicePixelRatioF());
        p.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side), icon);
    }

private:
    QString m_icon;
};

// A 1-px line in the accent at a quarter.
class AccentLine : public QWidget
{
public:
    // The length counts for a vertical line alone. A horizontal one fixes just its height and
    // takes the width its layout gives it, which is why callers pass 0.
    AccentLine(Qt::Orientation orientation, int length, QWidget *parent) : QWidget(parent)
    {
        if (orientation == Qt::Horizontal) {
            setFixedHeight(1);
        } else {
            setFixedWidth(1);
            setFixedHeight(length);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The temporary painter ends with the statement, so it is closed before the paint event
        // returns.
        QPainter(this).fillRect(rect(), withAlpha(TarvolinTheme::paletteOf(this).accent, 0.25));
    }
};

// Gives the facts in the order they are shown: time, company, talk. The list has these three
// entries whether or not the player filled them in, so the arrangements can rely on its length.
QList<Fact> factsOf(const L10n &l10n, const Suggestion &s)
{
    // Time brings its title along with its value from timeFact(), while the other two have fixed
    // titles. Its text for a missing value also differs: no common time, where the others say not
    // given.
    const TimeFact time = timeFact(l10n, s);
    // Translates a stored word when there is one and passes the absence on, so the wording
    // functions are not called without a value.
    auto word = [](const std::optional<QString> &value, auto say) -> std::optional<QString> {
        return value ? std::optional(say(*value)) : std::nullopt;
    };
    return {
        {QStringLiteral("clock"), time.title, time.value, l10n.noCommonTime()},
        {QStringLiteral("users"), l10n.partnerCompany(),
         word(s.company, [&](const QString &v) { return companyWord(l10n, v); }), l10n.notGiven()},
        {QStringLiteral("chat"), l10n.partnerTalk(),
         word(s.talk, [&](const QString &v) { return talkWord(l10n, v); }), l10n.notGiven()},
    };
}

QLabel *missingText(const QString &text, QWidget *parent)
{
    QLabel *label = partnerMetaText(text, parent);
    // Starts from the label's own font, so the size and weight of the meta text stay and only the
    // slant is added.
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
    return label;
}

// The fact with its title above its value, used by the rows and by the stacked form. `w` is the
// scaled width that the constructor got and affects only the size of the value.
QWidget *stacked(const Fact &fact, double w, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("fact"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new Sign(fact.icon, 36, box), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(partnerMetaText(fact.title, box));
    if (fact.value) {
        // From 600 up the value is set in 18, below that in 16, the same edge at which the
        // constructor widens its margins.
        const tokens::TextStyle style{w >= 600 ? 18 : 16, 1.25, tokens::bold};
        QLabel *value = partnerText(*fact.value, style, &TarvolinPalette::text, box);
        value->setObjectName(QStringLiteral("fact-value"));
        texts->addWidget(value);
    } else {
        QLabel *missing = missingText(fact.missing, box);
        missing->setObjectName(QStringLiteral("fact-value"));
        texts->addWidget(missing);
    }
    // When neighbours in a row are taller, the spare height goes below the texts, so title and
    // value stay at the top beside the sign.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    return box;
}

// The fact on a single line: the title takes the free width and the value stands at the right
// edge.
QWidget *line(const Fact &fact, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("fact"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new Sign(fact.icon, 28, box));
    row->addWidget(partnerMetaText(fact.title, box), 1);
    QLabel *value = fact.value ? partnerText(*fact.value, tokens::labelLarge.withWeight(tokens::bold),
                                             &TarvolinPalette::text, box)
                               : missingText(fact.missing, box);
    value->setObjectName(QStringLiteral("fact-value"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The cap is in real pixels, so it grows with the text: 170 at scale 1, 255 at 1.5. It leaves
    // room for the title when the value is long.
    value->setMaximumWidth(int(170 * textScaleInForce()));
    row->addWidget(value);
    return box;
}

// A titled group of traits. At most two become chips and the rest are given as a number: five
// words make two chips and a line for 3 more, while two words make no such line. The constructor
// calls it just for lists that are not empty.
QWidget *side(const QString &title, const QStringList &words, QWidget *parent)
{
    const L10n &l10n = L10n::of();
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("side"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(partnerText(title, tokens::bodySmall.withWeight(tokens::bold), &TarvolinPalette::accentText, box));
    auto *chips = new QWidget(box);
    auto *flow = new WrapLayout(8, chips, WrapLayout::Rows::Start);
    // mid() returns what there is when the list is shorter than two, so a single word needs no
    // special case.
    for (const QString &word : words.mid(0, 2)) {
        auto *chip = new PartnerBox({.fill = &TarvolinPalette::surface, .radius = 7, .fillAlpha = 0.6,
                                     .border = &TarvolinPalette::accent, .borderAlpha = 0.28},
                                    chips);
        chip->setObjectName(QStringLiteral("chip"));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(8, 4, 10, 4);
        row->setSpacing(6);
        row->addWidget(new ThemedIcon(QStringLiteral("check"), 14, &TarvolinPalette::accentText, chip));
        row->addWidget(partnerText(traitWord(l10n, word), tokens::bodySmall.withWeight(tokens::semiBold),
                                   &TarvolinPalette::text, chip));
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    if (words.size() > 2) {
        QLabel *more = partnerText(l10n.moreWords(QString::number(words.size() - 2)), tokens::bodySmall,
                                   &TarvolinPalette::accentText, box);
        more->setObjectName(QStringLiteral("side-more"));
        column->addWidget(more);
    }
    return box;
}

} // namespace

Matched::Matched(Workspace &workspace, const Suggestion &suggestion, double w, bool plain,
                 std::function<void()> onWishes, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("matched"));
    const L10n &l10n = L10n::of();
    const int wide = w >= 600 ? 20 : 16;
    auto *column = new QVBoxLayout(this);
    // The extra 3 px on the left make up for the accent stripe that paintEvent() draws there: with
    // w at 640 the margin is 23, of which 20 remain beside the stripe.
    column->setContentsMargins(wide + 3, 12, 16, wide);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new ThemedIcon(QStringLiteral("spark"), 16, &TarvolinPalette::accentText, this));
    QLabel *title = partnerText(plain ? l10n.howTheyPlay() : l10n.whatMatches(),
                                tokens::TextStyle{16, 1.5, tokens::bold}, &TarvolinPalette::text, this);
    title->setObjectName(QStringLiteral("matched-title"));
    header->addWidget(title, 1);
    // Without a callback the button would lead nowhere, so it is left out, as it is in the plain
    // form.
    if (!plain && onWishes) {
        Partners *store = &workspace.partners();
        QPushButton *wishes = partnerTextButton(l10n.myWishes(), [store, open = std::move(onWishes)] {
            // The flag is set before the callback runs, so whatever that opens already finds it
            // set. The lambda holds a bare pointer to the store, which therefore has to outlive
            // this button.
            store->openWishes = true;
            open();
        }, QStringLiteral("chevron-right"), this);
        wishes->setObjectName(QStringLiteral("my-wishes"));
        header->addWidget(wishes);
    }
    column->addLayout(header);

    const QList<Fact> facts = factsOf(l10n, suggestion);
    // The sides become children of this widget here, before the form is known. Each branch of the
    // switch below has to put them into a layout, or they would lie unplaced over the block. An
    // empty list of traits makes no side, so there may be none, one or two.
    QList<QWidget *> sides;
    if (!suggestion.forViewer.isEmpty())
        sides.append(side(l10n.mattersToYou(), suggestion.forViewer, this));
    if (!suggestion.forPlayer.isEmpty())
        sides.append(side(l10n.valuesInYou(suggestion.name), suggestion.forPlayer, this));

    const FactsForm form = factsForm(w);
    auto factsRow = [&] {
        auto *row = new QHBoxLayout;
        row->setSpacing(20);
        // Equal stretch gives the facts columns of the same width, whatever the length of their
        // texts.
        for (const Fact &fact : facts)
            row->addWidget(stacked(fact, w, this), 1);
        return row;
    };
    auto sidesRow = [&] {
        auto *row = new QHBoxLayout;
        row->setSpacing(24);
        for (QWidget *one : sides)
            row->addWidget(one, 1, Qt::AlignTop);
        // The row has no parent yet; the addLayout() call at the place of use hands it to this
        // widget's layout.
        return row;
    };
    switch (form) {
    case FactsForm::OneRow:
    {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addLayout(factsRow());
        // The vertical line stands between two groups, so it is drawn only when there are sides.
        // Otherwise a stretch takes the free width and the facts stay at the left.
        if (!sides.isEmpty()) {
            row->addSpacing(20);
            row->addWidget(new AccentLine(Qt::Vertical, 72, this), 0, Qt::AlignVCenter);
            row->addSpacing(20);
            row->addLayout(sidesRow(), 1);
        } else {
            row->addStretch(1);
        }
        column->addLayout(row);
        break;
    }
    // Both forms share the row of facts and the line under it. They differ in the sides: next to
    // each other in SidesRow, one below the other in SidesEach.
    case FactsForm::SidesRow:
    case FactsForm::SidesEach:
        column->addLayout(factsRow());
        if (!sides.isEmpty()) {
            column->addWidget(new AccentLine(Qt::Horizontal, 0, this));
            if (form == FactsForm::SidesRow) {
                column->addLayout(sidesRow());
            } else {
                for (QWidget *one : sides)
                    column->addWidget(one);
            }
        }
        break;
    // The narrow forms put the facts one below the other, on single lines or stacked, and the
    // sides follow in the same column with the same 8 px spacing.
    case FactsForm::Lines:
    case FactsForm::Stacked:
    {
        auto *lines = new QVBoxLayout;
        lines->setSpacing(8);
        for (const Fact &fact : facts)
            lines->addWidget(form == FactsForm::Lines ? line(fact, this) : stacked(fact, w, this));
        if (!sides.isEmpty()) {
            lines->addWidget(new AccentLine(Qt::Horizontal, 0, this));
            for (QWidget *one : sides)
                lines->addWidget(one);
        }
        column->addLayout(lines);
        break;
    }
    }
}

void Matched::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(shape, palette.accentSoft);
    // The clip comes after the background fill and makes the square stripe follow the rounded
    // corners on the left. Its 3 px are the ones added to the left margin in the constructor.
    p.setClipPath(shape);
    p.fillRect(QRectF(0, 0, 3, height()), palette.accent);
}

} // namespace tarvolin
