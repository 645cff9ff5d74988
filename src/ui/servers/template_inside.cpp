/*
 * Builds a fixed picture of a template's contents: role chips first, then one row per channel,
 * with the channels of a category under its heading. The constructor walks the TemplatePreview
 * once and keeps no reference to it, so a changed preview needs a new widget. Each row gets its
 * icon and notes from the static helpers iconOf() and notesOf(), while a chip asks colourOf() for
 * its dot on every paint and so follows the current palette.
 */
#include "ui/servers/template_inside.h"

#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/elided_label.h"
#include "ui/common/themed_icon.h"
#include "ui/servers/servers_metrics.h"
#include "ui/common/wrap_layout.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolin {

using namespace servers_metrics;

namespace {

constexpr int kPaddingX = 16;
constexpr int kPaddingY = 12;
constexpr int kRowHeight = 28;
constexpr int kRoleDot = 10;
constexpr int kIcon = 16;
constexpr tokens::TextStyle kHeading = tokens::bodySmall.withWeight(tokens::semiBold);

ThemedLabel *heading(const QString &text, QWidget *parent)
{
    return settingsLabel(text.toUpper(), kHeading, &TarvolinPalette::textMuted, parent);
}

// Turns role keys into names through the preview. A value that is no list gives no names, and
// entries that are not text are skipped; notesOf() words an empty result as owner only.
QStringList namesOf(const TemplatePreview &preview, const JsonValue &keys)
{
    QStringList names;
    if (!keys.isList())
        return names;
    for (const JsonValue &key : keys.items()) {
        if (key.isText())
            names << preview.roleName(key.text());
    }
    return names;
}

// Reads a number where 0 means "not set": 30 stays 30, while -5, a text or a missing number
// becomes 0. An exception from integer() also counts as 0, so one odd value does not stop the
// preview from being built.
qint64 positive(const JsonValue &value)
{
    if (!value.isInteger())
        return 0;
    try {
        return std::max<qint64>(value.integer(), 0);
    } catch (const std::exception &) {
        return 0;
    }
}

// A role: a dot of its colour and its name, outlined.
class RoleChip : public QWidget
{
public:
    RoleChip(const JsonValue &role, QWidget *parent) : QWidget(parent), m_role(role)
    {
        auto *row = new QHBoxLayout(this);
        // The left margin is 10 + 2 * 8 = 26. The dot is painted from 10 to 20, which leaves 6
        // before the name.
        row->setContentsMargins(kRoleDot + 2 * chipGap, 0, chipGap + 2, 0);
        row->addWidget(settingsLabel(textIn(role, "name"), kHeading, &TarvolinPalette::text, this));
        setFixedHeight(kRowHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(painter, rect(), tokens::optionRadius, QPen(palette.border, tokens::thinLine));
        painter.setPen(Qt::NoPen);
        painter.setBrush(TemplateInside::colourOf(m_role, palette));
        painter.drawEllipse(QRectF(chipGap + 2, (height() - kRoleDot) / 2.0, kRoleDot, kRoleDot));
    }

private:
    // Kept because the colour is worked out again in each paintEvent().
    const JsonValue m_role;
};

QWidget *channelRow(const TemplatePreview &preview, const JsonValue &channel, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setFixedHeight(kRowHeight);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(chipGap);
    line->addWidget(new ThemedIcon(TemplateInside::iconOf(channel), kIcon, &TarvolinPalette::textMuted, row));
    line->addWidget(new ElidedLabel(textIn(channel, "name"), tokens::labelLarge, &TarvolinPalette::text, row));
    const QString notes = TemplateInside::notesOf(preview, channel);
    // With notes, their label takes the remaining width; without them a stretch does, so the icon
    // and name stay at the left in both cases.
    if (!notes.isEmpty()) {
        auto *note = new ElidedLabel(notes, tokens::bodySmall, &TarvolinPalette::textMuted, row);
        note->setObjectName(QStringLiteral("notes"));
        line->addWidget(note, 1);
    } else {
        line->addStretch(1);
    }
    return row;
}

} // namespace

TemplateInside::TemplateInside(const TemplatePreview &preview, QWidget *parent) : QWidget(parent)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    column->setSpacing(chipGap);
    column->addWidget(heading(l10n.memberRoles(), this));
    auto *roles = new QWidget(this);
    auto *wrap = new WrapLayout(chipGap, roles, WrapLayout::Rows::Start);
    for (const JsonValue &role : preview.roles())
        wrap->addWidget(new RoleChip(role, roles));
    column->addWidget(roles);
    column->addSpacing(hintGap);
    column->addWidget(heading(l10n.channels(), this));
    for (const JsonValue &entry : preview.channels()) {
        // An entry of another kind at the top level is a channel outside the categories and gets
        // its row directly.
        if (textIn(entry, "kind") != u"category") {
            column->addWidget(channelRow(preview, entry, this));
            continue;
        }
        column->addSpacing(hintGap);
        column->addWidget(heading(textIn(entry, "name"), this));
        // Goes one level deep: whatever a category holds is drawn as a channel row, without
        // another look for categories.
        for (const JsonValue &channel : objectsIn(entry, "channels"))
            column->addWidget(channelRow(preview, channel, this));
    }
}

// Adds the notes in a fixed order: who sees, who writes, the slow interval, the voice limit. A
// private channel with an empty `see` list and slow_seconds of 30 gives two notes, the owner-only
// one and the one with 30.
QString TemplateInside::notesOf(const TemplatePreview &preview, const JsonValue &channel)
{
    const L10n &l10n = L10n::of();
    QStringList notes;
    if (channel["private"].isTrue()) {
        const QStringList seen = namesOf(preview, channel["see"]);
        notes << l10n.previewSeenBy() + (seen.isEmpty() ? l10n.previewOwnerOnly() : seen.join(QStringLiteral(", ")));
    }
    // A missing `write` and an empty one differ: no list means no note, an empty list means that
    // only the owner writes.
    if (const JsonValue write = channel["write"]; write.isList()) {
        const QStringList writers = namesOf(preview, write);
        notes << l10n.previewWrite(writers.isEmpty() ? l10n.previewOwnerOnly() : writers.join(QStringLiteral(", ")));
    }
    if (const qint64 slow = positive(channel["slow_seconds"]))
        notes << l10n.previewEvery(QString::number(slow));
    if (const qint64 limit = positive(channel["voice_limit"]))
        notes << l10n.previewUpTo(QString::number(limit));
    return notes.join(QStringLiteral(" · "));
}

QString TemplateInside::iconOf(const JsonValue &channel)
{
    const bool voice = textIn(channel, "kind") == u"voice";
    if (channel["private"].isTrue())
        return voice ? QStringLiteral("volume-lock") : QStringLiteral("hash-lock");
    return voice ? QStringLiteral("volume") : QStringLiteral("hash");
}

QColor TemplateInside::colourOf(const JsonValue &role, const TarvolinPalette &palette)
{
    const QString colour = textIn(role, "color");
    const auto hex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    // The first character is not looked at; the six after it must all be hexadecimal digits.
    if (colour.size() != 7 || !std::all_of(colour.cbegin() + 1, colour.cend(), hex))
        return palette.textMuted;
    // "#1a2b3c" loses its first character, is read as 0x1a2b3c and becomes 0xff1a2b3c with full
    // alpha. The digits were checked above, so the conversion needs no error flag.
    return QColor::fromRgb(QRgb(0xff000000u | colour.mid(1).toUInt(nullptr, 16)));
}

void TemplateInside::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintOutlinedBox(painter, rect(), tokens::panelRadius, QPen(palette.border, tokens::thinLine));
}

} // namespace tarvolin
