#include "ui/game_pick/pick_rows.h"

#include "ui/game_pick/game_pick_metrics.h"

#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/store/people.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/bone.h"
#include "ui/common/elided_label.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/picture_cache.h"
#include "ui/common/themed_icon.h"
#include "ui/common/tone_label.h"
#include "ui/games/game_icon.h"
#include "ui/games/game_texts.h"
#include "ui/skeletons/skeleton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace game_pick_metrics;

QString metaText(const L10n &l10n, const PartyGame &game, std::int64_t counted)
{
    const QString owners = QString::number(game.owners);
    const QString who = game.owners < counted ? l10n.pickOwnersSome(owners) : l10n.pickOwnersAll(owners);
    QString word;
    if (game.compatibility == u"same")
        word = l10n.compatSame();
    else if (game.compatibility == u"compatible")
        word = l10n.compatCompatible();
    else if (game.compatibility == u"incompatible")
        word = l10n.compatIncompatible();
    else
        word = l10n.compatUnknown();
    return who + QStringLiteral(" · ") + word;
}

Compat compatOf(const QString &compatibility)
{
    if (compatibility == u"same" || compatibility == u"compatible")
        return Compat::Fits;
    if (compatibility == u"unknown")
        return Compat::Unsure;
    return Compat::Apart;
}

namespace {

QColor TarvolinPalette::*compatColour(Compat compat)
{
    switch (compat) {
    case Compat::Fits:
        return &TarvolinPalette::successText;
    case Compat::Unsure:
        return &TarvolinPalette::warning;
    case Compat::Apart:
        break;
    }
    return &TarvolinPalette::textMuted;
}

// The game's title in the catalog locale once its record is held; asks for it otherwise.
std::optional<QString> titleOf(Workspace &workspace, const QString &gameId, TaskScope &tasks)
{
    const std::optional<GameCore> game = CatalogGameIcon::heldOrAsk(workspace.catalog(), gameId, tasks);
    if (!game)
        return std::nullopt;
    return game->title(localeOf());
}

// One face: the avatar inside a ring in the surface colour.
class Face : public QWidget
{
public:
    Face(AvatarLook look, QWidget *parent) : QWidget(parent), m_look(std::move(look))
    {
        setFixedSize(faceBox, faceBox);
        setToolTip(plainToolTip(m_look.name));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.surface);
        painter.drawEllipse(rect());
        Avatar::paint(&painter, QPointF(faceRing, faceRing), m_look, palette, PictureCache::of());
    }

private:
    AvatarLook m_look;
};

} // namespace

Faces::Faces(Workspace &workspace, std::optional<QString> guildId, const QList<PartyPerson> &people,
             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pick-faces"));
    m_shown = int(std::min<qsizetype>(people.size(), maxFaces));
    setFixedSize(sizeHint());
    for (int i = 0; i < m_shown; ++i) {
        const PartyPerson &person = people[i];
        AvatarLook look{.name = workspace.people().nameOf(person.accountId), .size = qreal(faceSize)};
        if (guildId) {
            if (const Member *member = workspace.servers().member(*guildId, person.accountId))
                look.picture = member->avatarUrl.value_or(QString());
        }
        auto *face = new Face(std::move(look), this);
        face->move(faceStep * i, 0);
        if (!person.counted) {
            auto *fade = new QGraphicsOpacityEffect(face);
            fade->setOpacity(outOpacity);
            face->setGraphicsEffect(fade);
        }
    }
}

QSize Faces::sizeHint() const
{
    return m_shown == 0 ? QSize(0, 0) : QSize((m_shown - 1) * faceStep + faceBox, faceBox);
}

GameRow::GameRow(Workspace &workspace, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("pick-game"));
    setCursor(Qt::PointingHandCursor);
    connect(&workspace.catalog(), &GameData::gameArrived, this, [this](const QString &gameId) {
        if (gameId == m_in.game.gameId && m_title.isEmpty())
            rebuild();
    });
    rebuild();
}

void GameRow::rebuild()
{
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    delete layout();
    const L10n &l10n = L10n::of();
    const std::optional<QString> title = titleOf(m_ws, m_in.game.gameId, m_tasks);
    m_title = title.value_or(QString());
    const Compat compat = compatOf(m_in.game.compatibility);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
    row->setSpacing(gap);
    if (title)
        row->addWidget(new CatalogGameIcon(m_ws.catalog(), m_in.game.gameId, m_title, rowIcon, this));
    else
        row->addWidget(new Bone(rowIcon, rowIcon, rowRadius, false, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    if (title) {
        auto *name = new ElidedLabel(m_title, tokens::labelLarge.withWeight(tokens::semiBold),
                                     &TarvolinPalette::text, this);
        name->setObjectName(QStringLiteral("pick-game-title"));
        texts->addWidget(name);
    } else {
        texts->addWidget(new Bone(140, 12, 5, false, this));
    }
    auto *meta = new QHBoxLayout;
    meta->setSpacing(4);
    if (compat != Compat::Apart) {
        meta->addWidget(new ThemedIcon(compat == Compat::Fits ? QStringLiteral("check") : QStringLiteral("warning"),
                                       markIcon, compatColour(compat), this),
                        0, Qt::AlignTop);
    }
    auto *line = new ToneLabel(metaText(l10n, m_in.game, m_in.counted), tokens::bodySmall, compatColour(compat), this);
    line->setObjectName(QStringLiteral("pick-game-meta"));
    meta->addWidget(line, 1);
    texts->addLayout(meta);
    row->addLayout(texts, 1);

    m_invite = new QPushButton(l10n.inviteToPlay(), this);
    m_invite->setObjectName(QStringLiteral("pick-invite"));
    m_invite->setMinimumSize(smallButton, smallButton);
    if (m_in.first)
        setLook(m_invite, looks::filled);
    m_invite->setEnabled(bool(m_in.onInvite) && !m_title.isEmpty());
    connect(m_invite, &QPushButton::clicked, this, [this] {
        if (m_in.onInvite && !m_title.isEmpty())
            m_in.onInvite(m_title);
    });
    row->addWidget(m_invite, 0, Qt::AlignVCenter);
}

void GameRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_in.onOpenGame)
        m_in.onOpenGame(m_in.game.gameId);
}

void GameRow::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void GameRow::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void GameRow::paintEvent(QPaintEvent *)
{
    if (!m_hovered)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TarvolinTheme::paletteOf(this).hover);
    painter.drawRoundedRect(QRectF(rect()), rowRadius, rowRadius);
}

DraftGame::DraftGame(Workspace &workspace, QString gameId, std::optional<QString> subtitle,
                     std::function<void(const QString &)> onOpenGame, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_gameId(std::move(gameId)), m_subtitle(std::move(subtitle)),
      m_onOpenGame(std::move(onOpenGame))
{
    setObjectName(QStringLiteral("pick-draft-game"));
    setCursor(Qt::PointingHandCursor);
    connect(&workspace.catalog(), &GameData::gameArrived, this, [this](const QString &id) {
        if (id == m_gameId)
            rebuild();
    });
    rebuild();
}

void DraftGame::rebuild()
{
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    delete layout();
    const std::optional<QString> title = titleOf(m_ws, m_gameId, m_tasks);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(gap, gap, gap, gap);
    row->setSpacing(gap);
    row->addWidget(new CatalogGameIcon(m_ws.catalog(), m_gameId, title.value_or(QString()), draftIcon, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new ElidedLabel(title.value_or(QString()), tokens::labelLarge.withWeight(tokens::semiBold),
                                 &TarvolinPalette::text, this);
    name->setObjectName(QStringLiteral("pick-draft-title"));
    texts->addWidget(name);
    if (m_subtitle)
        texts->addWidget(new ElidedLabel(*m_subtitle, tokens::bodySmall, &TarvolinPalette::textMuted, this));
    row->addLayout(texts, 1);
    row->addWidget(new ElidedLabel(L10n::of().aboutTheGame(), tokens::bodySmall.withWeight(tokens::semiBold),
                                   &TarvolinPalette::accentText, this));
    row->addWidget(new ThemedIcon(QStringLiteral("chevron-right"), 16, &TarvolinPalette::accentText, this));
}

void DraftGame::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onOpenGame)
        m_onOpenGame(m_gameId);
}

void DraftGame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    paintOutlinedBox(painter, rect(), rowRadius, QPen(palette.border, 1), palette.surface);
}

QWidget *pickLoading(QWidget *parent)
{
    auto *bones = new QWidget;
    auto *column = new QVBoxLayout(bones);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new Bone(70, 26, 13, false, bones));
    head->addWidget(new Bone(140, 12, 5, false, bones));
    head->addStretch(1);
    column->addLayout(head);
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
        row->setSpacing(gap);
        row->addWidget(new Bone(rowIcon, rowIcon, rowRadius, false, bones));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(6);
        texts->addWidget(new Bone(150, 12, 5, false, bones));
        texts->addWidget(new Bone(110, 10, 5, false, bones));
        row->addLayout(texts, 1);
        row->addWidget(new Bone(72, 28, rowRadius, false, bones));
        column->addLayout(row);
    }
    auto *skeleton = new Skeleton(bones, parent);
    skeleton->setObjectName(QStringLiteral("pick-loading"));
    return skeleton;
}

} // namespace tarvolin
