#pragma once

// The few CPython operations of a bus delivery, inlined: a delivery to a Python listener costs
// little more than the interpreter running it, thousands of times per message.

#include <Python.h>

#include <pthread.h>

namespace TAVRO::Python {

// True when this thread holds the GIL: the thread state running Python now belongs to this
// thread. PyGILState_Check answers the same, looking the thread's state up in thread-specific
// data first. A thread state's thread_id is PyThread_get_thread_ident(), which is pthread_self()
// with POSIX threads; asked directly, it is one call less.
inline bool ThisThreadHoldsGil() {
#if PY_VERSION_HEX >= 0x030D0000
    const PyThreadState* running = PyThreadState_GetUnchecked();
#else
    const PyThreadState* running = _PyThreadState_UncheckedGet();
#endif
    return running != nullptr && running->thread_id == static_cast<unsigned long>(pthread_self());
}

// callable(argument), or null with the Python error set. A function, or a method of one, is
// entered through its vectorcall slot; anything else through PyObject_CallOneArg. Needs the GIL
// and a reference to both held by the caller for the length of the call.
inline PyObject* CallWithOne(PyObject* callable, PyObject* argument) {
    // args[0] is free for the callee's use (PY_VECTORCALL_ARGUMENTS_OFFSET).
    PyObject* args[3] = {nullptr, nullptr, argument};
    PyObject* function = callable;
    PyObject** first = args + 2;
    size_t count = 1;
    if (PyMethod_Check(callable)) {
        function = PyMethod_GET_FUNCTION(callable);
        args[1] = PyMethod_GET_SELF(callable);
        first = args + 1;
        count = 2;
    }
    if (PyFunction_Check(function)) {
        // Interpreted code neither returns a result with an error set nor null without one,
        // which PyObject_CallOneArg would check.
        const vectorcallfunc call = reinterpret_cast<PyFunctionObject*>(function)->vectorcall;
        if (call != nullptr) {
            return call(function, first, count | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr);
        }
    }
    return PyObject_CallOneArg(callable, argument);
}

// The truth of a listener's answer: 1, 0, or -1 with the Python error set (a __bool__ raised).
inline int Truth(PyObject* answer) {
    if (answer == Py_True) {
        return 1;
    }
    if (answer == Py_False || answer == Py_None) {
        return 0;
    }
    return PyObject_IsTrue(answer);
}

} // namespace TAVRO::Python
