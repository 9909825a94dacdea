"""1,000 listeners on one channel, each counting its deliveries."""
import itertools

import tavro

CHANNEL = 0x60000051
deliveries = itertools.count()


class Listeners(tavro.Plugin):
    def on_system_ready(self):
        count = deliveries
        self.listeners = [tavro.bus.listen(CHANNEL, lambda message: next(count) < 0)
                          for _ in range(1000)]

    def on_unload(self):
        for listener in self.listeners:
            listener.remove()
