"""py_notes: the notes sample written in Python. It keeps three notes in the project, two in
memory and one, larger, in the project's file cache; before a save it makes sure they are in the
project, after a load it reads them back and says what it found."""

import struct
import uuid

import tavro

plugin_info = {
    "name": "py_notes",
    "version": "1.0",
    "description": "Keeps three notes in the project and reads them back after a load",
    "services": ["IProject", "IMessage"],
}

WELCOME = uuid.UUID("7e0a7e51-1c2b-4d3e-8f01-23456789ab01")
CHECKLIST = uuid.UUID("7e0a7e51-1c2b-4d3e-8f01-23456789ab02")
SURVEY = uuid.UUID("7e0a7e51-1c2b-4d3e-8f01-23456789ab03")
SAMPLES = 1024


def all_notes():
    Item = tavro.project.Item
    survey = struct.pack("<%dI" % SAMPLES, *((i * 2654435761) & 0xFFFFFFFF for i in range(SAMPLES)))
    return [
        Item(WELCOME, "Welcome", version=1,
             blocks=[b"This project was made by the appsys-host demo."]),
        Item(CHECKLIST, "Checklist", version=1,
             children=[Item(text1=t) for t in ("fly the camera round the tower",
                                               "ask where the sun stands", "read this back")]),
        Item(SURVEY, "Site survey", tavro.project.FILE_CACHED, version=2, blocks=[survey]),
    ]


def say(text):
    print("  py_notes: " + text, flush=True)


class Notes(tavro.Plugin):
    def on_system_ready(self):
        self.listener = tavro.bus.listen(tavro.bus.APP_CHANNEL, self.on_project,
                                         name="py_notes")
        return True

    def on_unload(self):
        self.listener.remove()
        return True

    def on_project(self, message):
        if message.code == tavro.bus.PROJECT_BEFORE_SAVE:
            self.keep_notes()
        elif message.code == tavro.bus.PROJECT_AFTER_LOAD:
            self.report_notes()
        return False  # others on the channel may want the announcement too

    def keep_notes(self):
        added = [n for n in all_notes() if tavro.project.get_item(n.id) is None]
        for note in added:
            tavro.project.set_item(note)
        say("keeping %d notes in the project" % len(added) if added
            else "the project already holds my 3 notes")

    def report_notes(self):
        say("the project was loaded; reading my notes back:")
        for expected in all_notes():
            found = tavro.project.get_item(expected.id)
            if found is None:
                self.report_problem('the note "%s" did not come back' % expected.text1)
            elif found != expected:
                self.report_problem('the note "%s" came back changed' % expected.text1)
            else:
                say('  "%s": %d block(s), %d entries, every byte as stored'
                    % (found.text1, len(found.blocks), len(found.children)))
