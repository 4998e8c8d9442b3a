#include "installer/TRegister.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>

namespace {

QFont rowFont(const QWidget *w)
{
    QFont f = w->font();
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}

} // namespace

TRegister::TRegister(const TReg &reg, QListWidget *parent) : Reg(reg), m_list(parent)
{
    listItemReg = new QListWidgetItem(parent);
    listItemReg->setSizeHint(QSize(0, rowHeight));
    listItemReg->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);

    // The row's labels let clicks through to the list, which selects the row
    // and sees the double click.
    m_row = new QWidget;
    m_row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(0);
    const QFont font = rowFont(parent);

    lblText = new QLabel(Reg.Name, m_row);
    lblText->setTextFormat(Qt::PlainText); // catalogue texts are never markup
    lblText->setFont(font);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette p = lblText->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(Reg.Show ? 0xFF000000 : 0xFFFF0000));
    lblText->setPalette(p);

    lblValue = new QLabel(m_row);
    lblValue->setTextFormat(Qt::PlainText);
    lblValue->setFont(font);
    lblValue->setFixedWidth(60);
    lblValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    layout->addWidget(lblText, 1);
    layout->addWidget(lblValue);
    parent->setItemWidget(listItemReg, m_row);
}

TRegister::~TRegister()
{
    // The list deletes the row widget together with the item.
    if (m_list)
        delete listItemReg;
}

void TRegister::UpdateVal(int value)
{
    Value = value;
    lblValue->setText(QString::number(value));
}
