#pragma once
// The base of every game dialog: a pausable screen with a result code and the
// result handlers it calls, once, when it closes. An opener creates the dialog
// by definition name, adds its handler and pauses itself (OpenDialog); the
// handler resumes the opener and acts on the answer.

#include <cstdint>

#include "game/core/framework/Delegate.h"
#include "game/screens/base/PausebleScreen.h"

namespace QX {

enum DialogResult : int32_t {
    Ok = 0,  // confirmed, or nothing chosen
    Cancel = 1,
    Yes = 2,
    No = 3,
    LeaveLevel = 4,
    Replay = 5,
    Buy = 6,
    Equipment = 7,
};

}  // namespace QX

class DialogScreen : public PausebleScreen {
    TARN_DECLARE_CLASS(DialogScreen)
    TARN_DECLARE_LUA_CLASS(DialogScreen)

public:
    using ResultHandler = KV::IDelegate2<DialogScreen*, QX::DialogResult>;
    using ResultDelegates = KV::DelegateList<DialogScreen*, QX::DialogResult>;

    DialogScreen() = default;

    ResultDelegates& GetResultDelegates() { return m_resultDelegates; }
    QX::DialogResult GetResult() const { return m_result; }
    void SetResult(QX::DialogResult result) { m_result = result; }
    // Whether the result handlers have been called: the dialog answers nobody again.
    bool HasAnswered() const { return m_resultFired; }

    // Calls the result handlers (only the first time), then the engine close.
    void Close(bool result) override;
    // Calls every result handler with (this, result code) in the order added.
    virtual void FireResult();

    // The dialog's own load plays "Rirezi Zozoz", then the engine screen's load.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;

    static void RegisterLua();

protected:
    // Opens the loaded dialog without a backdrop at the layout's centre.
    void ShowAtCentre();

private:
    ResultDelegates m_resultDelegates;
    QX::DialogResult m_result = QX::Ok;
    bool m_resultFired = false;
};

// Creates the dialog under the screen manager (modal, not shown; an open one
// of that name is reused), of the class when one is named, adds the handler
// and pauses the opener with 0xEF. Null, with the opener left running, when
// no dialog could be created or the one of that name has already answered
// (it is closing and would never answer this opener).
DialogScreen* OpenDialog(const TarnEngine::WString& definition, IPausable* opener,
                         const THolder<DialogScreen::ResultHandler>& handler, const char* className = "");
