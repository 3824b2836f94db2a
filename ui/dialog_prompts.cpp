/*
 * Puts the match's questions to the player through modal dialogs that block until answered, then
 * hands the answer back as a plain value. Message boxes are built on the stack and widened by
 * fitTitle just before they run, while the score and connect questions go to their own dialog
 * functions. A cancelled text question comes back as an empty optional, a cancelled file choice as
 * an empty string.
 */
#include "ui/dialog_prompts.h"

#include "ui/connect_dialog.h"
#include "ui/pictures.h"
#include "ui/score_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

namespace kodavci {

QWidget *DialogPrompts::parentWidget() const
{
    // The guarded pointer turns null when its window is destroyed, so the active window takes
    // over; with none active the dialog has no parent.
    if (m_parent)
        return m_parent;
    return QApplication::activeWindow();
}

void fitTitle(QMessageBox &box)
{
    // The title bar's font is the window manager's, commonly the bold desktop font, a little
    // larger; beside the caption go the window's icon and its buttons.
    QFont font = box.font();
    font.setBold(true);
    // A bold caption 200 pixels wide counts as 250; with 120 for the buttons and margins of 10 on
    // each side, the spacer is 350 wide.
    const int caption = QFontMetrics(font).horizontalAdvance(box.windowTitle()) * 5 / 4;
    constexpr int kTitleBarButtons = 120;
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int wanted = caption + kTitleBarButtons - margins.left() - margins.right();
    // A row of no height below the last one, spanning every column, forces the width without
    // moving the contents.
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

static void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, parent);
    // Without this Qt guesses the format, and text that looks like markup would be rendered
    // instead of shown as written.
    box.setTextFormat(Qt::PlainText);
    fitTitle(box);
    box.exec();
}

void DialogPrompts::message(const QString &text)
{
    showBox(parentWidget(), QMessageBox::NoIcon, text);
}

void DialogPrompts::error(const QString &text)
{
    showBox(parentWidget(), QMessageBox::Critical, text);
}

bool DialogPrompts::confirm(const QString &text)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, parentWidget());
    box.setTextFormat(Qt::PlainText);
    // Enter pressed without thinking must not agree, so Yes has to be chosen.
    box.setDefaultButton(QMessageBox::No);
    fitTitle(box);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> DialogPrompts::askText(const QString &caption, const QString &prompt,
                                              const QString &initial)
{
    QInputDialog dialog(parentWidget());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    // wide enough for the caption and a host name
    dialog.resize(qMax(dialog.sizeHint().width(), 320), dialog.sizeHint().height());
    // Accepting an empty field returns an empty string, which callers can tell from a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString DialogPrompts::askSaveFileName()
{
    // An existing file's name is returned without a question about replacing it.
    return QFileDialog::getSaveFileName(parentWidget(), QString(), QString(), QString(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

std::optional<TScore> DialogPrompts::askScore(const TCode &guess)
{
    return runScoreDialog(parentWidget(), guess);
}


std::optional<Prompts::ConnectAnswer> DialogPrompts::askConnect(const QString &caption,
                                                                const QString &prompt,
                                                                const QString &initial,
                                                                FoundGames *games)
{
    return runConnectDialog(parentWidget(), caption, prompt, initial, games);
}

} // namespace kodavci
