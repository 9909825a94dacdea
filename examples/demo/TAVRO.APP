// The program plug-ins of the appsys-host demo: one module file per line, relative to this
// folder. Lines starting with // are comments.
flythrough.so
sun.so
site.so
