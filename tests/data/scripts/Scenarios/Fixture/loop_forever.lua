-- Never ends at top level.
while true do end
