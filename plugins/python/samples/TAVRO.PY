// The Python plug-ins run by python.so, relative to this folder.
python/py_site.py
