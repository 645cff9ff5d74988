/*
 * Builds a row with a picture preview beside a label and its buttons, and reports the user's
 * choice through one callback. Removing calls it at once with an empty value, while changing
 * starts a coroutine that waits for the supplied picker and calls it only if a picture came back.
 * The preview is set in the constructor, and neither path alters it.
 */
#include "ui/common/picture_field.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/elided_label.h"
#include "ui/common/new_mark.h"
#include "ui/common/views_metrics.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

PictureField::PictureField(const QString &label, AvatarLook preview, bool removable, bool changed, FitKind kind,
                           OnChanged onChanged, Pick pick, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_onChanged(std::move(onChanged)), m_pick(std::move(pick))
{
    using namespace views_metrics;
    const L10n &l10n = L10n::of();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(pictureGap);
    m_mark = new NewMark(changed, newLabel(kind), new Avatar(std::move(preview)), this);
    row->addWidget(m_mark, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(pictureLabelGap);
    column->addWidget(new ElidedLabel(label, pictureLabel, &TarvolinPalette::text, this));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(pictureButtonGap);
    m_change = new QPushButton(l10n.change(), this);
    setLook(m_change, looks::outlined);
    TarvolinIcon::setLeadingIcon(m_change, TarvolinIcon::icon(QStringLiteral("upload")), pictureButtonIcon);
    connect(m_change, &QPushButton::clicked, this,
            [this] { m_tasks.start([&] { return change(); }, QStringLiteral("ui: picture")); });
    buttons->addWidget(m_change);
    // When this branch is skipped m_remove stays null, so callers of removeButton() must allow for
    // that.
    if (removable) {
        m_remove = new QPushButton(l10n.remove(), this);
        connect(m_remove, &QPushButton::clicked, this, [this] { m_onChanged(std::nullopt); });
        buttons->addWidget(m_remove);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    row->addLayout(column, 1);
}

QString PictureField::newLabel(FitKind kind)
{
    // ServerIcon and GroupIcon take the feminine form; any other kind falls through to the
    // masculine.
    const bool feminine = kind == FitKind::ServerIcon || kind == FitKind::GroupIcon;
    return feminine ? L10n::of().newFeminine() : L10n::of().newMasculine();
}

QCoro::Task<> PictureField::change()
{
    // Turns null if the field is destroyed during the wait, so it is tested before any member is
    // used again.
    QPointer self(this);
    // A copy: the field, and the function it holds, may be gone when the picking ends.
    const Pick pick = m_pick;
    std::optional<Fitted> picked = co_await pick(this, m_kind);
    // A cancelled pick must stop here: passing the empty value on would be taken as a removal.
    if (!self || !picked)
        co_return;
    m_onChanged(std::move(picked));
}

} // namespace tarvolin
