/*
 * Lays out one row per choice in a column and paints the framed box behind them. For each choice
 * the constructor picks an icon name, asks leadingOf for a widget to put before the label and
 * trailingOf for the text at the end, and hands the row a callback that passes the choice to
 * `pick`. The selected index is read only during construction; an index outside the list marks no
 * row. The widgets get the picker or a row as parent, so they are freed with it.
 */
#include "ui/composer/mention_picker.h"

#include "api/models/wire_enums.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/common/nav_row.h"
#include "ui/composer/composer_metrics.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

using namespace composer_metrics;

// A role's colour as a dot with room on both sides.
class RoleDot : public QWidget
{
public:
    RoleDot(QColor colour, QWidget *parent) : QWidget(parent), m_colour(colour)
    {
        // The clear space is part of the widget's width, so paintEvent has to start the dot at
        // roleDotClear.
        setFixedSize(roleDot + 2 * roleDotClear, roleDot);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(QRectF(roleDotClear, 0, roleDot, roleDot));
    }

private:
    QColor m_colour;
};

} // namespace

MentionPicker::MentionPicker(QList<MentionChoice> choices, int selected, Pick pick,
                             const Workspace &store, QString roleWord, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("mentionPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(pickerInset, pickerInset, pickerInset, pickerInset);
    column->setSpacing(0);
    for (int i = 0; i < choices.size(); ++i) {
        // A copy, because the row's callback captures it and runs long after the constructor's
        // list is gone.
        const MentionChoice choice = choices[i];
        const bool isPerson = choice.member.has_value();
        // The icon stays empty in just the cases where leadingOf returns a widget: a person or a
        // role with a colour. The two conditions have to stay in step, or a row gets both or
        // neither. A role without a colour falls through to the "mention" icon.
        NavRowLook look{.label = choice.label,
                        .icon = isPerson || (choice.role && choice.role->color) ? QString()
                                : choice.channel                                 ? QStringLiteral("hash")
                                                                                 : QStringLiteral("mention"),
                        .selected = i == selected};
        auto *row = new NavRow(look, [pick, choice] { pick(choice); }, pickerRow, this);
        if (QWidget *leading = leadingOf(choice, store))
            row->setLeading(leading);
        if (const QString end = trailingOf(choice, roleWord); !end.isEmpty())
            row->setTrailing(new ElidedLabel(end, pickerTrailing, &TarvolinPalette::textMuted, row));
        column->addWidget(row);
        m_rows.append(row);
    }
}

QWidget *MentionPicker::leadingOf(const MentionChoice &choice, const Workspace &store)
{
    if (choice.member) {
        const Member &member = *choice.member;
        return new Avatar(AvatarLook{.name = member.displayName,
                                     .picture = member.avatarUrl.value_or(QString()),
                                     .size = pickerAvatar,
                                     .status = store.people().statusOf(member.accountId.text())},
                          this);
    }
    // The mask keeps the low 24 bits and the alpha is set to opaque, so 0x3498DB becomes
    // 0xFF3498DB. A stored colour of 0 still counts as a colour and gives a black dot.
    if (choice.role && choice.role->color)
        return new RoleDot(QColor::fromRgb(QRgb(0xFF000000u | (quint32(*choice.role->color) & 0xFFFFFFu))), this);
    return nullptr;
}

QString MentionPicker::trailingOf(const MentionChoice &choice, const QString &roleWord)
{
    if (choice.channel)
        return {};
    if (choice.role)
        return roleWord;
    // Reached by people, everyone and here: the label may be a display name or a translated word,
    // so this shows what will be written, such as "@here".
    return u'@' + choice.insert;
}

void MentionPicker::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintOutlinedBox(painter, rect(), pickerRadius, QPen(palette.border, 1), palette.surface);
}

} // namespace tarvolin
