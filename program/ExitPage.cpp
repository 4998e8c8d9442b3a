/*
 * Builds the exit tab's content: a centred question and a 200-wide exit button between two equal
 * stretches. A click only emits exitRequested, so whatever listens decides on closing.
 */
#include "program/ExitPage.h"

#include "ui/FormControls.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ExitPage::ExitPage(PageContext &context, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("tabExit"));
    auto *col = new QVBoxLayout(this);
    // This stretch and the last one keep the question and button vertically centred.
    col->addStretch(1);
    LabelEConfirm = plainLabel(QStringLiteral("LabelEConfirm"),
                               QStringLiteral("Дали сакате да ја затворите апликацијата?"), this, 16);
    LabelEConfirm->setAlignment(Qt::AlignCenter);
    // The language table knows this text in capitals only.
    LabelEConfirm->setProperty("translateUpperCase", true);
    col->addWidget(LabelEConfirm);
    btnEExit = textButton(QStringLiteral("btnEExit"), QStringLiteral("ИЗЛЕЗ"), this);
    btnEExit->setFixedWidth(200);
    connect(btnEExit, &QPushButton::clicked, this, &ExitPage::exitRequested);
    col->addWidget(btnEExit, 0, Qt::AlignHCenter);
    col->addStretch(1);
}
