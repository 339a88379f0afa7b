-- Defines no Reward function: asking for one is no error.
objective_calls = 0

function Objective(n)
    objective_calls = objective_calls + 1
end
