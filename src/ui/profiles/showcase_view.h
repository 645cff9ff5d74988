// ShowcaseView: a person's showcase as others see it: the favourite, the games played now and
// wanted, and the online hours when shown; only the blocks that have content, 12 apart.
#pragma once

#include "api/models/showcase.h"

#include <QWidget>

namespace tarvolin {

class Workspace;

class ShowcaseView : public QWidget
{
    Q_OBJECT

public:
    ShowcaseView(Workspace &workspace, const Showcase &showcase, QWidget *parent = nullptr);
};

} // namespace tarvolin
