#pragma once

namespace kestrune {

// Disables the inputs for a long action and enables them again on every way
// out of it, errors included.
template <typename Inputs>
class InputLock {
public:
    explicit InputLock(Inputs& inputs) : inputs_(inputs) { inputs_.DisableInputs(); }
    ~InputLock() { inputs_.EnableInputs(); }
    InputLock(const InputLock&) = delete;
    InputLock& operator=(const InputLock&) = delete;

private:
    Inputs& inputs_;
};

}  // namespace kestrune
