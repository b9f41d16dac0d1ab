// A non-owning reference to a callable, the form in which callers hand their model routines to the
// fitting module: no allocation, no copy of the callable, valid for the length of the call only.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace TSML_Optimization_LSQ {

template <class Signature> class Function_Ref;

template <class R, class... Args> class Function_Ref<R(Args...)> {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Function_Ref> && std::is_invocable_r_v<R, F&, Args...>)
    Function_Ref(F&& f) noexcept
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* o, Args... a) -> R { return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(a)...); }) {}

    R operator()(Args... a) const { return call_(object_, std::forward<Args>(a)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

} // namespace TSML_Optimization_LSQ
