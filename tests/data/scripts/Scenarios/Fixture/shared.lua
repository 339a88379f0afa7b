-- A file the scenario's scripts share.
shared_loads = (shared_loads or 0) + 1
return "shared"
