// The application plug-ins of the appsys-host demo (this folder is the run's ConfigDir): one
// module file per line, relative to the plugin/ folder beside this file.
notes.so
