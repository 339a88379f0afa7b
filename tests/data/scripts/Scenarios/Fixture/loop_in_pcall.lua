-- Tries to swallow the stop of its endless loop.
while true do
    pcall(function() while true do end end)
end
