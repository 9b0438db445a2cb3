#pragma once
// The form base: one instance per form, VB's life cycle (Load, Activate,
// QueryUnload, Unload), modal shows, start-up position, border styles, the
// default and cancel buttons, the controls by name and an explicit tab order.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class QEventLoop;
class QMenuBar;

namespace platform::forms {

class CommandButton;
class MenuItem;

// Show styles and unload modes.
constexpr int vbModeless = 0, vbModal = 1;
constexpr int vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3;

// WindowState.
constexpr int vbNormal = 0, vbMinimized = 1, vbMaximized = 2;

enum class StartUpPosition { Manual = 0, CenterOwner = 1, CenterScreen = 2, WindowsDefault = 3 };
enum class BorderStyle {
    None = 0,
    FixedSingle = 1,
    Sizable = 2,
    FixedDialog = 3,
    FixedToolWindow = 4,
    SizableToolWindow = 5
};

class Form : public QWidget {
public:
    explicit Form(const QString& name);
    ~Form() override;

    // Runs Form_Load once, before the first show; never again once unloaded.
    void Load();
    bool isLoaded() const { return loaded_; }
    // Shows the form; vbModal returns only when the form is hidden or unloaded.
    // owner: the window the form stays above (modal or not) and CenterOwner
    // centres on.
    void Show(int modal = vbModeless, QWidget* owner = nullptr);
    void Hide();
    // Asks QueryUnload then Unload; true when the form was unloaded. Safe from
    // the form's own handlers: the widget is deleted later, never inside them.
    bool Unload(int unloadMode = vbFormCode);
    bool isModalShown() const { return modalLoops_ > 0; }

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    void setStartUpPosition(StartUpPosition p) { startUp_ = p; }
    // WindowState: the state the form is shown in (vbMaximized fills the
    // screen's available area) and, once shown, the state it is in.
    int WindowState() const;
    void setVbWindowState(int state);
    void setBorderStyle(BorderStyle b);
    BorderStyle borderStyle() const { return border_; }
    void centreOnScreen();
    void centreOn(QWidget* owner);

    // The area below the menu bar; controls go here.
    QWidget* clientArea() const { return client_; }
    // Client size in twips; the form grows by the menu bar while it shows.
    void setClientSizeTwips(int width, int height);
    // The window's outer size in twips as a Windows form gives it (its
    // Width and Height: border, title bar and menu bar included), set as the
    // client area it leaves: the conversion every window's outer size takes.
    void setOuterSizeTwips(int width, int height);
    // That client area.
    static QSize clientOfOuterTwips(BorderStyle border, bool menuStrip, int width, int height);
    QMenuBar* menuBar();

    // Top-level menu (a name, a VB caption); items are added to it.
    MenuItem* addMenu(const QString& name, const QString& caption);

    // The button Enter presses / Esc presses, wherever the focus is (null: none).
    void setDefaultButton(CommandButton* b);
    void setCancelButton(CommandButton* b);
    CommandButton* defaultButton() const;
    CommandButton* cancelButton() const;
    // Esc unloads a form that has no cancel button (a window with no button
    // that closes it).
    void setEscapeUnloads(bool on) { escapeUnloads_ = on; }
    bool escapeUnloads() const { return escapeUnloads_; }

    // The controls whose names begin with prefix, of type T, in creation order.
    template <class T = QWidget>
    QList<T*> controls(const QString& prefix = {}) const
    {
        QList<T*> out;
        for (T* c : findChildren<T*>()) {
            if (c->objectName().startsWith(prefix))
                out << c;
        }
        return out;
    }
    // Sets the Tab order to the given controls, first to last.
    void setTabOrder(const QList<QWidget*>& order);

    // Runs Validate on the control with the focus (false: refused).
    bool ValidateControls();

    // The control that has (or last had) the focus on this form.
    QWidget* ActiveControl() const { return lastFocus_; }

    // True only while the first Form_Activate of this load runs.
    bool firstActivation() const { return firstActivation_; }

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    // After every change of the form's size while it is loaded, and before
    // its first show.
    virtual void Form_Resize() {}
    virtual void Form_QueryUnload(bool& Cancel, int UnloadMode) {}
    virtual void Form_Unload(bool& Cancel) {}
    // Called when the form has been unloaded, before its deletion is queued.
    virtual void unloaded() {}

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void layoutClient();
    // Shows the menu-bar strip while any top-level menu is visible, the form
    // growing or shrinking by it so the client area keeps its size.
    void updateMenuStrip();
    // Resizes the whole window, also under a fixed border.
    void resizeFrame(int width, int height);
    friend class MenuItem;
    bool finishUnload(int mode);
    void keepAboveOwner();
    friend class FocusWatcher;

    QWidget* client_ = nullptr;
    QMenuBar* menu_ = nullptr;
    QPointer<QWidget> default_, cancel_;
    QPointer<QWidget> lastFocus_;
    QPointer<QWidget> owner_;
    StartUpPosition startUp_ = StartUpPosition::CenterScreen;
    int windowState_ = vbNormal;
    BorderStyle border_ = BorderStyle::Sizable;
    bool loaded_ = false;
    bool placed_ = false;
    bool unloading_ = false;
    bool menuStrip_ = false;
    bool escapeUnloads_ = false;
    bool activatedOnce_ = false;
    bool firstActivation_ = false;
    int modalLoops_ = 0;
    QEventLoop* modalLoop_ = nullptr;
    std::vector<MenuItem*> menus_;
};

// One instance per form class: created and loaded on first use, forgotten at
// unload, so the next use loads a fresh form.
template <class F>
class FormInstance : public Form {
public:
    using Form::Form;
    ~FormInstance() override
    {
        if (the_ == this)
            the_ = nullptr;
    }
    // A Form_Load that unloads the form leaves instance() returning that
    // unloaded form (deleted at the next event-loop turn); its Show does nothing.
    static F& instance()
    {
        if (the_)
            return *the_;
        F* f = new F();
        the_ = f;
        f->Load();
        return *f;
    }
    static bool loaded() { return the_ != nullptr; }
    static void unload()
    {
        if (the_)
            the_->Unload(vbFormCode);
    }

protected:
    void unloaded() override
    {
        if (the_ == this)
            the_ = nullptr;
    }

private:
    static inline F* the_ = nullptr;
};

// The form a widget lies on, or null.
Form* formOf(QWidget* w);

}  // namespace platform::forms
