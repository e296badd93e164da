#pragma once
// The one shape of a way lower code reaches higher code: an interface with
// do-nothing defaults, one installed answer at a time, and a guard that
// installs an answer for its lifetime (the program's entry, a test, a driver)
// and puts the previous one back.

template <class Interface>
class Seam {
public:
    // The installed answer, else fallback (the interface's do-nothing answer).
    static Interface& Current(Interface& fallback) { return installed_ != nullptr ? *installed_ : fallback; }

    class Scoped {
    public:
        explicit Scoped(Interface& answer) : previous_(installed_) { installed_ = &answer; }
        ~Scoped() { installed_ = previous_; }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        Interface* previous_;
    };

private:
    static inline Interface* installed_ = nullptr;
};
