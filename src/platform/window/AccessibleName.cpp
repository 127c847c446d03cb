/*
 * Gives a control a name for screen readers and other accessibility clients by subclassing its
 * window. When a client sends WM_GETOBJECT for the client area, the subclass wraps the system's
 * accessible object in one that answers the name itself and forwards the other IAccessible calls.
 * The name string belongs to the subclass until the window is destroyed; each wrapper holds its
 * own copy, so a client may keep a wrapper longer than the control lives.
 */
#include "platform/window/AccessibleName.h"

#include "platform/window/Application.h"

#include <commctrl.h>
#include <oleacc.h>

#include <atomic>
#include <memory>
#include <new>

namespace kestrune {

namespace {

// The system's accessible object of a control with another name; everything
// but the name is the system object's own.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to inner without AddRef; the destructor gives it back.
    NamedAccessible(IAccessible* inner, const std::wstring& name) : inner_(inner), name_(name) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        // These three are answered by the wrapper itself. Were IAccessible passed on to inner, the
        // client would get the system object and with it the old name.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            // COM hands out each interface pointer with a reference that the client later
            // releases.
            AddRef();
            return S_OK;
        }
        // The window and child enumeration of the system object stay reachable.
        return inner_->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the member is gone after delete.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return inner_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
        return inner_->Invoke(id, iid, locale, flags, parameters, result, exception, argumentError);
    }

    // IAccessible: the name is ours, the rest the system object's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // CHILDID_SELF means the control as a whole. A request for a part, such as child 3 of a
        // list, goes to the system object, so items keep their own names.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return inner_->get_accName(child, name);
        if (!name) return E_POINTER;
        *name = SysAllocString(name_.c_str());
        // The client owns the returned BSTR and frees it, so each call allocates a fresh one.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return inner_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return inner_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return inner_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return inner_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return inner_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return inner_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return inner_->accDoDefaultAction(child); }
    // Setting a name goes to the system object and leaves name_ alone, so get_accName for the
    // control itself still gives the text from SetAccessibleName.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return inner_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    // Private, so the object can't live on the stack or be deleted from outside; it ends through
    // Release.
    ~NamedAccessible() { inner_->Release(); }

    IAccessible* inner_;
    std::wstring name_;
    // Starts at 1 for the creator, who must release it. Atomic because clients may add and drop
    // references from different threads.
    std::atomic<ULONG> references_{1};
};

// The object answered for the control's client area, or 0 to let the system answer.
LRESULT AnswerObjectRequest(HWND control, WPARAM flags, const std::wstring& name) {
    IAccessible* standard = nullptr;
    // Asks for the standard object directly, not through the window, which would send WM_GETOBJECT
    // back here.
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))))
        return 0;
    auto* named = new (std::nothrow) NamedAccessible(standard, name);
    if (!named) {
        // No wrapper exists to take over the reference, so it is dropped here.
        standard->Release();
        return 0;
    }
    const LRESULT answer = LresultFromObject(__uuidof(IAccessible), flags, named);
    // LresultFromObject takes the references it needs, so the creator's own is dropped whether it
    // succeeded or not. If it failed, this frees the wrapper and, with it, the system object.
    named->Release();
    // A failure comes back as a negative HRESULT, which must not reach the client as an object; 0
    // makes the window procedure fall back to the system's answer.
    return SUCCEEDED(answer) ? answer : 0;
}

// Runs ahead of the control's own procedure. Messages it doesn't answer go on down the subclass
// chain, WM_NCDESTROY included.
LRESULT CALLBACK NamedControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR data) {
    auto* name = reinterpret_cast<std::wstring*>(data);
    switch (message) {
    case WM_GETOBJECT:
        // The object id is a 32-bit value and OBJID_CLIENT is negative (-4). In a 64-bit process
        // it can arrive as 0x00000000FFFFFFFC, which equals -4 only after the cast to LONG.
        if (static_cast<LONG>(lParam) == OBJID_CLIENT) {
            // Stays 0 unless the request yields an object, and then the default handling below
            // answers.
            LRESULT answer = 0;
            Application.Guard([&] { answer = AnswerObjectRequest(control, wParam, *name); });
            if (answer) return answer;
        }
        break;
    case WM_NCDESTROY:
        // WM_NCDESTROY is the last message a window gets, so the name can go here. The subclass is
        // removed first so that nothing can reach this procedure with a freed pointer.
        RemoveWindowSubclass(control, NamedControlProc, 0);
        delete name;
        break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

// Must run on the thread that created the control, as SetWindowSubclass doesn't work across
// threads.
void SetAccessibleName(HWND control, const std::wstring& name) {
    auto owned = std::make_unique<std::wstring>(name);
    // The raw pointer travels as the subclass data, and ownership passes to it only on success;
    // otherwise the unique_ptr frees the string and the control keeps its usual name.
    if (SetWindowSubclass(control, NamedControlProc, 0, reinterpret_cast<DWORD_PTR>(owned.get()))) owned.release();
}

}  // namespace kestrune
