"""1,000 listeners on one channel, each counting its deliveries, and the loop of dispatches
that the benchmark times."""
import tavro

CHANNEL = 0x60000051
deliveries = 0


def hear(message):
    global deliveries
    deliveries += 1


class Listeners(tavro.Plugin):
    def on_system_ready(self):
        self.listeners = [tavro.bus.listen(CHANNEL, hear) for _ in range(1000)]

    def on_unload(self):
        for listener in self.listeners:
            listener.remove()


def run(times):
    """Dispatches `times` messages to the 1,000 listeners, as a Python plug-in would."""
    dispatch, ok = tavro.bus.dispatch, tavro.bus.RESULT_OK
    for _ in range(times):
        if dispatch(0, CHANNEL) != ok:
            raise RuntimeError("a dispatch failed")
