#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

namespace kestrune::test {

// COM on the test's thread for as long as it asks for accessible objects.
class ComThread {
public:
    ComThread() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComThread() { CoUninitialize(); }
    ComThread(const ComThread&) = delete;
    ComThread& operator=(const ComThread&) = delete;
};

// A control's accessible object as a screen reader gets it, from outside the program.
class AccessibleControl {
public:
    explicit AccessibleControl(HWND control) {
        if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&object_))))
            object_ = nullptr;
    }
    ~AccessibleControl() {
        if (object_) object_->Release();
    }
    AccessibleControl(const AccessibleControl&) = delete;
    AccessibleControl& operator=(const AccessibleControl&) = delete;

    bool Valid() const { return object_ != nullptr; }
    std::wstring Name() const {
        BSTR name = nullptr;
        if (object_->get_accName(Self(), &name) != S_OK) return L"(none)";
        std::wstring text = name ? name : L"";
        SysFreeString(name);
        return text;
    }
    long Role() const {
        VARIANT role{};
        return object_->get_accRole(Self(), &role) == S_OK && role.vt == VT_I4 ? role.lVal : -1;
    }

private:
    static VARIANT Self() {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        return self;
    }
    IAccessible* object_ = nullptr;
};

}  // namespace kestrune::test
