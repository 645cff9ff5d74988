// RoleTags: the wrapping row of small chips under "Roles" on the profile card: the owner tag
// first, then one chip per role with a dot in the role's colour. Painted, growing with its rows.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

namespace tarvolin {

struct RoleTag
{
    QString name;
    std::optional<qint64> colour;   // 0xRRGGBB; none draws the muted dot
};

class RoleTags : public QWidget
{
    Q_OBJECT

public:
    RoleTags(std::optional<QString> ownerLabel, QList<RoleTag> roles, QWidget *parent = nullptr);

    // Every tag's label, the owner's first.
    QStringList labels() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Each tag's box in a row of `width`, wrapping as needed.
    QList<QRect> layOut(int width) const;
    int tagWidth(int index) const;

    std::optional<QString> m_owner;
    QList<RoleTag> m_roles;
};

} // namespace tarvolin
