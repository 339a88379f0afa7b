-- Defines only Start: the game's daily call finds nothing to run.
started = 0
function Start(x)
    started = started + 1
end
