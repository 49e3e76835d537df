/*
 * Builds the window from the control table, binds table events to WindowActions, and provides the
 * Qt side of WindowPort for the shared actions. Members are initialised in declaration order: the
 * view takes the gate, the runs take the view, and the actions take the runs. Clicks connect
 * straight to Dispatch. Double-clicks and left-button releases go through eventFilter, looked up
 * in the filtered_ multimap. Shutdown asks the runs to stop, closes the gate so blocked runs
 * return, then joins them.
 */
#include "app/mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTableView>
#include <QUrl>
#include <QWindow>

#include "app/emptylistline.h"
#include "app/gbkstring.h"
#include "app/hotbuttongrid.h"
#include "app/resultsmodel.h"
#include "app/superbutton.h"
#include "app/tabcontrol.h"
#include "search/searchrun.h"
#include "search/searchview.h"
#include "ui/actionrules.h"
#include "ui/controltable.h"
#include "ui/windowsite.h"

namespace lq {
namespace {

// Set on the window, so child widgets inherit it unless they set a font of their own.
constexpr int kFontPixelSize = 12;

template <typename Widget>
Widget* Named(const BuiltControls& controls, const char* utf8Name) {
    // Null when no control has that name or it is not of the requested widget type.
    return qobject_cast<Widget*>(controls.Find(QString::fromUtf8(utf8Name)));
}

bool OpenWithDesktop(const QString& address) {
    // Tolerant mode also accepts addresses with characters that are not percent-encoded, such as
    // spaces.
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      results_(new ResultsModel(this)),
      opener_(OpenWithDesktop),
      view_(*this, gate_),
      runs_(std::make_unique<SearchRuns>(view_)),
      actions_(*this, *runs_) {
    const WindowProperties& entry = MainWindowProperties();
    setWindowTitle(Utf8Text(WindowTitle(entry.title)));
    setFixedSize(entry.clientWidth, entry.clientHeight);
    QFont windowFont = font();
    windowFont.setPixelSize(kFontPixelSize);
    setFont(windowFont);

    controls_ = BuildWindowControls(*this, *results_);
    keywordBox_ = Named<QLineEdit>(controls_, "编辑框1");
    speedOption_ = Named<QCheckBox>(controls_, "选择框1");
    tabs_ = Named<TabControl>(controls_, "选择夹1");
    list_ = Named<QTableView>(controls_, "超级列表框1");
    progress_ = Named<QProgressBar>(controls_, "进度条1");
    statusPart0_ = controls_.Find(QStringLiteral("状态条1"))
                       ->findChild<QLabel*>(QStringLiteral("状态条1.part0"));
    hotTemplate_ = Named<SuperButton>(controls_, "超级按钮1");
    // Run threads read this atomic copy of the box instead of touching the widget; it starts as
    // the box's current state.
    speedOptionFlag_ = std::make_shared<std::atomic<bool>>(speedOption_->isChecked());
    connect(speedOption_, &QCheckBox::toggled, this,
            [flag = speedOptionFlag_](bool checked) { flag->store(checked); });
    // Placed in viewport coordinates, so it lies over the area where rows are drawn.
    emptyLine_ = new EmptyListLine(list_->viewport());
    emptyLine_->setObjectName(QStringLiteral("超级列表框1.emptyLine"));
    // Rows make the line wrong; the next run's clearing of the list takes it away as well.
    connect(results_, &QAbstractItemModel::rowsInserted, emptyLine_, &EmptyListLine::Clear);

    // Each table control gets every binding the binding table lists for it.
    for (const ControlRow& control : MainWindowControls()) {
        BindEvents(controls_.Find(Utf8Text(control.name)), control.name);
    }
}

// Safe to reach after an explicit Shutdown, since shutDown_ makes the second call return at once.
MainWindow::~MainWindow() { Shutdown(); }

void MainWindow::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // Stop first, then close the gate so a run blocked in a window operation returns, then join.
    // Joining before the gate is closed could wait forever on such a run.
    runs_->RequestStopAll();
    gate_.CloseAndDrain();
    runs_->JoinAll();
}

// ---- Event bindings ----

void MainWindow::BindEvents(QWidget* control, std::string_view tableName) {
    for (const EventBinding& binding : MainWindowBindings()) {
        // One control may have several bindings; all of them are walked.
        if (binding.control != tableName) continue;
        const WindowAction action = binding.action;
        switch (binding.event) {
            case ControlEvent::Created:
                break;  // raised by RaiseCreated
            case ControlEvent::Clicked: {
                auto* button = qobject_cast<QAbstractButton*>(control);
                // With the window as context, the connection ends when the window goes.
                connect(button, &QAbstractButton::clicked, this,
                        [this, button, action] { Dispatch(action, button); });
                break;
            }
            case ControlEvent::DoubleClicked: {
                // doubleClicked fires only on a row; a double-click anywhere opens the selection.
                QWidget* target = control;
                if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
                    target = view->viewport();
                }
                target->installEventFilter(this);
                // A multimap, so one watched object can carry several bindings.
                filtered_.emplace(target, std::pair{binding.event, action});
                break;
            }
            case ControlEvent::LeftButtonReleased:
                control->installEventFilter(this);
                filtered_.emplace(control, std::pair{binding.event, action});
                break;
        }
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // An object without bindings yields an empty range and goes straight to the base filter.
    const auto [first, last] = filtered_.equal_range(watched);
    for (auto it = first; it != last; ++it) {
        const auto [boundEvent, action] = it->second;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (boundEvent == ControlEvent::DoubleClicked &&
            event->type() == QEvent::MouseButtonDblClick) {
            Dispatch(action, widget);
            // The double-click is consumed; the watched widget never sees it.
            return true;
        }
        if (boundEvent == ControlEvent::LeftButtonReleased &&
            event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A release counts only inside the widget, so pressing, dragging out and releasing
            // does nothing.
            if (mouse->button() == Qt::LeftButton &&
                widget->rect().contains(mouse->position().toPoint())) {
                // Not consumed: the release still reaches the widget.
                Dispatch(action, widget);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::Dispatch(WindowAction action, QWidget* source) { actions_.Run(action, source); }

void MainWindow::RaiseCreated(StartUpWait wait) {
    for (const EventBinding& binding : MainWindowBindings()) {
        // The window itself is the source of every created event.
        if (binding.event == ControlEvent::Created) Dispatch(binding.action, this);
    }
    if (wait != StartUpWait::kUntilApplied) return;
    // The start-up thread tells its end by a posted call, which wakes this loop.
    while (!actions_.StartUpEnded() && gate_.IsOpen()) {
        // Blocks until an event arrives instead of spinning.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// ---- Toolkit primitives of the shared actions ----

void MainWindow::PlaceHotButton(int row, int column,
                                const std::optional<std::string>& captionUtf8) {
    SuperButton* button = CloneSuperButton(*hotTemplate_);
    // Row and column count from 1, so place (1,1) is hotButtons_[0][0].
    hotButtons_[row - 1][column - 1] = button;
    const QRect place = HotButtonPlace(row, column);
    tabs_->SetPlace(button, place.topLeft());
    // The width comes from the grid; the height stays the template's, copied by the clone.
    button->setFixedWidth(place.width());
    button->setVisible(true);
    // Without a caption, the button keeps the one cloned from the template.
    if (!captionUtf8) return;
    const QString caption = QString::fromStdString(*captionUtf8);
    button->SetCaption(caption);
    button->SetToolTipText(caption);
}

void MainWindow::SetStatusTextUtf8(const std::string& text) {
    SetPartText(0, QString::fromStdString(text));
}

void MainWindow::ShowEmptyListLineUtf8(const std::string& text) {
    ShowEmptyListText(QString::fromStdString(text));
}

std::string MainWindow::EmptyListLineUtf8() const { return EmptyListShownText().toStdString(); }

void MainWindow::SetKeywordUtf8(const std::string& text) {
    SetKeywordText(QString::fromStdString(text));
}

std::optional<std::string> MainWindow::SuperButtonCaptionUtf8(ControlRef control) const {
    // Only the window's own widgets are ever handed out as sources.
    auto* widget = const_cast<QWidget*>(static_cast<const QWidget*>(control));
    const auto* button = qobject_cast<const SuperButton*>(widget);
    if (button == nullptr) return std::nullopt;
    return button->Caption().toStdString();
}

std::string MainWindow::SelectedAddressUtf8() const {
    return results_->CellText(SelectedRow(), kAddressColumn).toStdString();
}

bool MainWindow::OpenAddressUtf8(const std::string& address) {
    // False when no opener is set, or when the opener fails.
    return opener_ && opener_(QString::fromStdString(address));
}

void MainWindow::PutOnClipboardUtf8(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void MainWindow::ShowMessageUtf8(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok);
    // Plain text, so any markup in the text is shown literally.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // A nested event loop runs until the box is closed.
    box.exec();
}

bool MainWindow::CarryOut(const std::function<void()>& call) { return gate_.CarryOut(*this, call); }

SuperButton* MainWindow::HotButton(int number) const {
    // Numbers run along each row. For example, 7 gives row 6/5 = 1 and column 6%5 = 1. A slot not
    // yet placed holds nullptr, since the array is value-initialised.
    if (number < 1 || number > kHotRows * kHotColumns) return nullptr;
    return hotButtons_[(number - 1) / kHotColumns][(number - 1) % kHotColumns];
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    const Qt::WindowStates large = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() == QEvent::WindowStateChange && (windowState() & large)) {
        // Only the maximised and full-screen bits are cleared; minimised is kept.
        setWindowState(windowState() & ~large);
    }
}

void MainWindow::ShowCentred() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With an area centre of (960,540) and a 400×300 window, the top-left goes to (760,390).
        // With no primary screen, the window is shown where it is.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
}

// ---- Window operations ----

void MainWindow::ClearResults() {
    results_->ClearRows();
    emptyLine_->Clear();
}

void MainWindow::ShowEmptyListText(const QString& text) {
    // Empty text, or a list that has rows, hides the line.
    if (text.isEmpty() || results_->RowCount() > 0) {
        emptyLine_->Clear();
        return;
    }
    emptyLine_->Show(text);
}

QString MainWindow::EmptyListShownText() const {
    // isVisibleTo the list rather than isVisible, so the answer holds while the window itself is
    // still hidden.
    return emptyLine_->isVisibleTo(list_) ? emptyLine_->Text() : QString();
}

QString MainWindow::KeywordText() const { return keywordBox_->text(); }
void MainWindow::SetKeywordText(const QString& text) { keywordBox_->setText(text); }
RunInput MainWindow::CurrentRunInput() const {
    // The keyword crosses as GBK. The runs get the shared flag itself, so later toggles reach a
    // running search.
    return RunInput{ToGbk(KeywordText()), speedOptionFlag_};
}

void MainWindow::SelectPage(int page) { tabs_->setCurrentIndex(page); }
int MainWindow::CurrentPage() const { return tabs_->currentIndex(); }

int MainWindow::SelectedRow() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& row : rows) {
        // The lowest index, whatever order selectedRows lists them in; with rows 5 and 2 selected,
        // the result is 2.
        if (first < 0 || row.row() < first) first = row.row();
    }
    return first;
}

void MainWindow::SetProgressRange(int minimum, int maximum) {
    progress_->setRange(minimum, maximum);
}

void MainWindow::SetProgressPosition(int position) { progress_->setValue(position); }

void MainWindow::SetPartText(int part, const QString& text) {
    // Any other part number is ignored.
    if (part == 0) statusPart0_->setText(text);
}

QString MainWindow::PartText(int part) const {
    return part == 0 ? statusPart0_->text() : QString();
}

SuperButton* MainWindow::CloneSuperButton(const SuperButton& source) {
    // Same parent as the source, so the clone sits on the same page of the tab control.
    auto* clone = new SuperButton(source.parentWidget());
    clone->setProperty("kind", source.property("kind"));
    clone->setFont(source.font());
    clone->setPalette(source.palette());
    clone->SetLinkLook(source.LinkLook());
    clone->SetCaption(source.Caption());
    clone->SetToolTipText(source.ToolTipText());
    clone->setFixedSize(source.size());
    // Starts at the source's place; PlaceHotButton then moves hot buttons to their grid place.
    tabs_->SetPlace(clone, TabControl::PlaceOf(&source));
    // isHidden copies the source's own hidden flag, even while an ancestor is hidden.
    clone->setVisible(!source.isHidden());
    // The clone answers the same events as the control it was cloned from.
    clone->setProperty(kTableNameProperty, source.property(kTableNameProperty));
    // The table name comes from the source's property, so the clone dispatches the same actions as
    // its template.
    if (const ControlRow* entry =
            FindControlRow(source.property(kTableNameProperty).toString().toStdString())) {
        BindEvents(clone, entry->name);
    }
    return clone;
}

void MainWindow::WaitProcessingEvents(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    // Events keep being served until the time has passed, so GUI-thread operations from the runs
    // still go through meanwhile.
    while (!timer.hasExpired(milliseconds)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, milliseconds);
    }
}

// ---- Moving the window ----

bool MainWindow::StartsWindowMove(QPoint clientPos) const {
    // Points outside the client area never start a move.
    if (!rect().contains(clientPos)) return false;
    const QWidget* child = childAt(clientPos);
    // A point with no child under it is free client area.
    if (child == nullptr) return true;
    const ControlRow* entry = FindControlRow(child->objectName().toStdString());
    // The deepest child under the point must itself be a table control whose kind PressDragsWindow
    // allows; any other child does not drag.
    return entry != nullptr && PressDragsWindow(entry->kind);
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    // Presses that no control took arrive here: on the window itself, or passed up by a label
    // or the progress bar.
    if (event->button() == Qt::LeftButton && StartsWindowMove(event->position().toPoint())) {
        // The window system moves the window. Without a native handle, the press is still accepted
        // and nothing moves.
        if (QWindow* handle = windowHandle()) handle->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace lq
