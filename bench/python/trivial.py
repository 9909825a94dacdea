"""The smallest Python plug-in."""
import tavro


class Trivial(tavro.Plugin):
    pass
