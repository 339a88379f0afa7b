-- Leaves a buffered write in an open file: only closing the state flushes it.
first = true
marker = io.open(VLTR:GetVariable("marker"), "w")
marker:write("closed")
